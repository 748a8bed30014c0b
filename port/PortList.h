#pragma once

// The system's port list: named ports, each standing for a device path, in the order the
// system lists them. Names are passed on unchanged, whatever they look like (LPT1, com5,
// COM12); which of them count as COM ports is the caller's concern.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct TPortEntry {
    std::string Name;    // COM1, ...
    std::string Device;  // /dev/ttyUSB0, ...
    std::string ById;    // /dev/serial/by-id/... when the device has such a name, else empty

    bool operator==(const TPortEntry&) const = default;
};

using TPortList = std::vector<TPortEntry>;

// Where the machine describes its terminal lines; the defaults are the real ones.
struct TDeviceRoots {
    std::filesystem::path Sys = "/sys/class/tty";
    std::filesystem::path Dev = "/dev";
};

// The list as written in VELMORA_PORTS: NAME=DEVICE entries separated by ';', kept in
// their order. Whitespace around a name or a device is dropped; the name ends at the
// first '='. Entries that are empty, lack '=', or have an empty name or device are
// skipped. A repeated name is kept; FindPort answers with its first entry.
TPortList ParsePortList(std::string_view value);

// The machine's serial devices that have hardware behind them, named COM1, COM2, ...:
// built-in UARTs first (ttyS, a placeholder without a UART left out), then USB-serial
// adapters (ttyUSB), then USB modem-class devices (ttyACM), each kind by number. Only
// devices whose node exists under roots.Dev are listed.
TPortList ScanPorts(const TDeviceRoots& roots = {});

// Fills ById for every entry whose device has a link in roots.Dev/serial/by-id.
void AttachByIdNames(TPortList& ports, const TDeviceRoots& roots = {});

// The system's list: VELMORA_PORTS when it is set (also when set to nothing: then there
// are no ports), otherwise the scan; by-id names attached either way.
TPortList SystemPorts(const TDeviceRoots& roots = {});

// Adds to `known` the entries of `fresh` whose device it does not list yet and returns
// them. Known entries keep their names, so a port never changes its name while the
// console runs; a new device whose name is taken gets "COM" and the next free number.
TPortList MergeNewPorts(TPortList& known, const TPortList& fresh);

// The first entry of that exact name (case-sensitive), or null.
const TPortEntry* FindPort(const TPortList& ports, std::string_view name);
