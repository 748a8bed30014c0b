#pragma once

// The system's port list: named ports, each standing for a device path, in the order the
// system lists them. Names are passed on unchanged, whatever they look like (LPT1, com5,
// COM12); which of them count as COM ports is the caller's concern.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TPortEntry {
    std::string Name;    // COM1, ...
    std::string Device;  // /dev/ttyUSB0, \\.\COM3, ...
    std::string ById;    // /dev/serial/by-id/... when the device has such a name, else empty

    bool operator==(const TPortEntry&) const = default;
};

using TPortList = std::vector<TPortEntry>;

// The list as written in VELMORA_PORTS: NAME=DEVICE entries separated by ';', kept in
// their order. Whitespace around a name or a device is dropped; the name ends at the
// first '='. Entries that are empty, lack '=', or have an empty name or device are
// skipped. A repeated name is kept; FindPort answers with its first entry.
TPortList ParsePortList(std::string_view value);

// VELMORA_PORTS's list when the variable is set (also when set to nothing: then there
// are no ports); nothing when it is not, and the system's own list applies.
std::optional<TPortList> PortsFromEnvironment();

// Adds to `known` the entries of `fresh` whose device it does not list yet and returns
// them. Known entries keep their names, so a port never changes its name while the
// console runs; a new device whose name is taken gets "COM" and the next free number.
TPortList MergeNewPorts(TPortList& known, const TPortList& fresh);

// The first entry of that exact name (case-sensitive), or null.
const TPortEntry* FindPort(const TPortList& ports, std::string_view name);
