#pragma once

// The machine's own port list, as each platform keeps it (port/CMakeLists.txt builds
// the one of the platform).

#include <string>

#include "PortList.h"

// VELMORA_PORTS's list when it is set, otherwise the ports the system knows of.
TPortList SystemPorts();

// Whether the device of a listed port is there now: an unplugged adapter's is not.
bool DevicePresent(const std::string& device);
