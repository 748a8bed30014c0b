#pragma once

// The port list of Linux: the terminal lines that sysfs shows with hardware behind them.

#include <filesystem>

#include "PortList.h"
#include "SystemPorts.h"

// Where the machine describes its terminal lines; the defaults are the real ones.
struct TDeviceRoots {
    std::filesystem::path Sys = "/sys/class/tty";
    std::filesystem::path Dev = "/dev";
};

// The machine's serial devices that have hardware behind them, named COM1, COM2, ...:
// built-in UARTs first (ttyS, a placeholder without a UART left out), then USB-serial
// adapters (ttyUSB), then USB modem-class devices (ttyACM), each kind by number. Only
// devices whose node exists under roots.Dev are listed.
TPortList ScanPorts(const TDeviceRoots& roots = {});

// Fills ById for every entry whose device has a link in roots.Dev/serial/by-id.
void AttachByIdNames(TPortList& ports, const TDeviceRoots& roots = {});

// The system's list: VELMORA_PORTS when it is set (also when set to nothing: then there
// are no ports), otherwise the scan; by-id names attached either way.
TPortList SystemPorts(const TDeviceRoots& roots);
