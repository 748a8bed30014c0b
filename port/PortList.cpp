/*
 * Reads port lists written as "name=device;name=device", merges newly found ports into a known
 * list and looks ports up by name. Malformed entries are dropped without a report.
 */
#include "PortList.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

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

}  // namespace

TPortList ParsePortList(std::string_view value)
{
    TPortList ports;
    while (!value.empty()) {
        // Without a further semicolon, end is npos: substr takes the whole rest and value becomes
        // empty, which ends the loop.
        const auto end = value.find(';');
        const std::string_view entry = value.substr(0, end);
        value = end == std::string_view::npos ? std::string_view{} : value.substr(end + 1);

        const auto equals = entry.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view name = Trimmed(entry.substr(0, equals));
        const std::string_view device = Trimmed(entry.substr(equals + 1));
        if (name.empty() || device.empty())
            continue;
        ports.push_back({std::string(name), std::string(device), {}});
    }
    return ports;
}

std::optional<TPortList> PortsFromEnvironment()
{
    const char* variable = std::getenv("VELMORA_PORTS");
    // An unset variable gives no list at all, whereas one set but empty gives an empty list.
    if (variable == nullptr)
        return std::nullopt;
    return ParsePortList(variable);
}

// Ports are recognised by device, and known ones keep their names. With COM1 and COM3 known, a new
// device also called COM1 becomes COM4, and the next clash gets COM5. Since known grows inside the
// loop, a device repeated in fresh is added once.
TPortList MergeNewPorts(TPortList& known, const TPortList& fresh)
{
    const auto listed = [&](auto&& match) { return std::any_of(known.begin(), known.end(), match); };
    const auto comNumber = [](std::string_view name) {
        unsigned number = 0;
        if (name.starts_with("COM"))
            std::from_chars(name.data() + 3, name.data() + name.size(), number);
        // Stays 0 for names without a number after "COM", so they never raise the highest.
        return number;
    };
    unsigned highest = 0;
    for (const TPortEntry& port : known)
        highest = std::max(highest, comNumber(port.Name));

    TPortList added;
    for (TPortEntry port : fresh) {
        if (listed([&](const TPortEntry& each) { return each.Device == port.Device; }))
            continue;
        if (listed([&](const TPortEntry& each) { return each.Name == port.Name; }))
            port.Name = "COM" + std::to_string(highest + 1);
        highest = std::max(highest, comNumber(port.Name));
        known.push_back(port);
        added.push_back(port);
    }
    return added;
}

// Returns the first exact match as a pointer into ports, valid only while that list lives
// unchanged.
const TPortEntry* FindPort(const TPortList& ports, std::string_view name)
{
    const auto entry = std::find_if(ports.begin(), ports.end(), [&](const TPortEntry& port) { return port.Name == name; });
    return entry == ports.end() ? nullptr : &*entry;
}
