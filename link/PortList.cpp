/*
 * Builds the list that maps port names to serial devices. SystemPorts takes it from VELMORA_PORTS
 * when that is set and otherwise from ScanPorts, which walks the tty folder, keeps the ports with
 * a device behind them and numbers them in sorted order. On both paths AttachByIdNames then adds
 * the by-id link, and FindPort looks entries up by name. A scan leaves out missing folders and
 * vanished devices instead of throwing.
 */
#include "PortList.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string_view Trimmed(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r\n";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

// The number of a device such as ttyUSB12, when `name` is `prefix` followed by digits only.
std::optional<unsigned> DeviceNumber(std::string_view name, std::string_view prefix)
{
    if (!name.starts_with(prefix) || name.size() == prefix.size())
        return std::nullopt;
    const std::string_view digits = name.substr(prefix.size());
    unsigned number = 0;
    // from_chars takes no sign for an unsigned and reports overflow, and the end check rejects
    // trailing text: "12" gives 12, "1a" nothing.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc{} || end != digits.data() + digits.size())
        return std::nullopt;
    return number;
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
    // A failed increment sets the error and ends the loop, keeping the entries read so far.
    for (fs::directory_iterator item(folder, error), end; !error && item != end; item.increment(error))
        entries.push_back(item->path());
    return entries;
}

}  // namespace

TPortList ParsePortList(std::string_view value)
{
    TPortList ports;
    while (!value.empty()) {
        const auto end = value.find(';');
        const std::string_view entry = value.substr(0, end);
        value = end == std::string_view::npos ? std::string_view{} : value.substr(end + 1);

        const auto equals = entry.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view name = Trimmed(entry.substr(0, equals));
        const std::string_view device = Trimmed(entry.substr(equals + 1));
        // From "COM1 = /dev/ttyS0;COM2=;x" only COM1 remains, its blanks trimmed. Duplicate names
        // stay in the list, and FindPort returns the first.
        if (name.empty() || device.empty())
            continue;
        ports.push_back({std::string(name), std::string(device), {}});
    }
    return ports;
}

TPortList ScanPorts(const TDeviceRoots& roots)
{
    struct TFound {
        int Kind;
        unsigned Number;
        std::string Device;
    };
    constexpr std::string_view kinds[] = {"ttyS", "ttyUSB", "ttyACM"};

    std::vector<TFound> found;
    for (const fs::path& line : FolderEntries(roots.Sys)) {
        const std::string name = line.filename().string();
        for (int kind = 0; kind < static_cast<int>(std::size(kinds)); ++kind) {
            const auto number = DeviceNumber(name, kinds[kind]);
            if (!number)
                continue;
            std::error_code ignored;
            const fs::path device = roots.Dev / name;
            // Both the sysfs device entry and the node under Dev must exist; the error code makes
            // a failed check count as absent.
            if (!fs::exists(line / "device", ignored) || !fs::exists(device, ignored))
                break;
            if (kind == 0 && !HasUart(line))
                break;
            found.push_back({kind, *number, device.string()});
            break;
        }
    }
    // Comparing numbers rather than names puts ttyUSB2 before ttyUSB10, and the kind keeps ttyS
    // ports ahead of adapters.
    std::sort(found.begin(), found.end(), [](const TFound& a, const TFound& b) {
        return a.Kind != b.Kind ? a.Kind < b.Kind : a.Number < b.Number;
    });

    TPortList ports;
    // Names follow the position, not the device number: ttyS0, ttyS4 and ttyUSB0 become COM1, COM2
    // and COM3, so a new ttyS1 would shift the later names.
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
        // canonical gives an empty path on failure. Without this skip, a missing device would
        // match a dangling link, whose path is empty too.
        if (device.empty())
            continue;
        for (const auto& [name, link] : links) {
            if (fs::canonical(link, ignored) == device) {
                port.ById = link.string();
                break;
            }
        }
    }
}

TPortList SystemPorts(const TDeviceRoots& roots)
{
    // A variable set to an empty text gives an empty list, not a scan.
    const char* variable = std::getenv("VELMORA_PORTS");
    if (variable == nullptr)
        return ScanPorts(roots);
    TPortList ports = ParsePortList(variable);
    AttachByIdNames(ports, roots);
    return ports;
}

// The pointer leads into the caller's list and is valid only until that list changes or ends.
const TPortEntry* FindPort(const TPortList& ports, std::string_view name)
{
    const auto entry = std::find_if(ports.begin(), ports.end(), [&](const TPortEntry& port) { return port.Name == name; });
    return entry == ports.end() ? nullptr : &*entry;
}
