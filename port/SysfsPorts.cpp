#include "SysfsPorts.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <map>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Built-in UARTs first, then USB-serial adapters, then USB modem-class devices: an
// RS-232 apparatus hangs on a built-in port or on an adapter, rarely on an ACM device.
constexpr std::string_view LineKinds[] = {"ttyS", "ttyUSB", "ttyACM"};
constexpr std::size_t BuiltInUart = 0;

struct TLineName {
    std::size_t Kind;  // index into LineKinds
    unsigned Number;
};

// ttyUSB12 is kind ttyUSB, number 12; names of other kinds, or with anything but digits
// after the kind, are no serial line of ours.
std::optional<TLineName> ParseLineName(std::string_view name)
{
    for (std::size_t kind = 0; kind < std::size(LineKinds); ++kind) {
        const std::string_view prefix = LineKinds[kind];
        if (!name.starts_with(prefix) || name.size() == prefix.size())
            continue;
        const std::string_view digits = name.substr(prefix.size());
        unsigned number = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (error == std::errc{} && end == digits.data() + digits.size())
            return TLineName{kind, number};
    }
    return std::nullopt;
}

// A serial8250 driver registers a ttyS for every possible UART; where no chip answered,
// the port's type is 0 (PORT_UNKNOWN) and nothing can be sent through it.
bool HasUart(const fs::path& ttyFolder)
{
    std::ifstream typeFile(ttyFolder / "type");
    int type = 0;
    return static_cast<bool>(typeFile >> type) && type != 0;
}

// The entries of a folder; none when it is missing. Devices come and go while the folder
// is read (an adapter unplugged), so nothing here throws.
std::vector<fs::path> FolderEntries(const fs::path& folder)
{
    std::vector<fs::path> entries;
    std::error_code error;
    for (fs::directory_iterator item(folder, error), end; !error && item != end; item.increment(error))
        entries.push_back(item->path());
    return entries;
}

}  // namespace


TPortList ScanPorts(const TDeviceRoots& roots)
{
    struct TFound {
        TLineName Line;
        std::string Device;
    };
    std::vector<TFound> found;
    for (const fs::path& line : FolderEntries(roots.Sys)) {
        const std::string name = line.filename().string();
        const auto parsed = ParseLineName(name);
        if (!parsed)
            continue;
        std::error_code ignored;
        const fs::path device = roots.Dev / name;
        if (!fs::exists(line / "device", ignored) || !fs::exists(device, ignored))
            continue;
        if (parsed->Kind == BuiltInUart && !HasUart(line))
            continue;
        found.push_back({*parsed, device.string()});
    }
    std::sort(found.begin(), found.end(), [](const TFound& a, const TFound& b) {
        return a.Line.Kind != b.Line.Kind ? a.Line.Kind < b.Line.Kind : a.Line.Number < b.Line.Number;
    });

    TPortList ports;
    for (const TFound& each : found)
        ports.push_back({"COM" + std::to_string(ports.size() + 1), each.Device, {}});
    AttachByIdNames(ports, roots);
    return ports;
}

void AttachByIdNames(TPortList& ports, const TDeviceRoots& roots)
{
    // Sorted by link name, so that a device with several links always shows the same one.
    std::map<std::string, fs::path> links;
    for (const fs::path& link : FolderEntries(roots.Dev / "serial" / "by-id"))
        links.emplace(link.filename().string(), link);

    for (TPortEntry& port : ports) {
        std::error_code ignored;
        const fs::path device = fs::canonical(port.Device, ignored);
        if (device.empty())
            continue;
        for (const auto& link : links) {
            if (fs::canonical(link.second, ignored) == device) {
                port.ById = link.second.string();
                break;
            }
        }
    }
}

TPortList SystemPorts(const TDeviceRoots& roots)
{
    std::optional<TPortList> ports = PortsFromEnvironment();
    if (!ports)
        return ScanPorts(roots);
    AttachByIdNames(*ports, roots);
    return *ports;
}

TPortList SystemPorts()
{
    return SystemPorts(TDeviceRoots{});
}

bool DevicePresent(const std::string& device)
{
    std::error_code ignored;
    return fs::exists(device, ignored);
}
