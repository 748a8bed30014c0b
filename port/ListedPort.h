#pragma once

// Opening a port by its name in the system's list. A name that isn't listed never
// reaches the filesystem, so a name read from the settings file is never used as a path.

#include <optional>
#include <string_view>

#include "OpenFailure.h"
#include "PortList.h"
#include "SerialPort.h"

// Closes `port` first in every case, as any open does. A device that another process
// holds open is refused as in use, naming that process where the system tells it (Linux).
// Returns the failure, or nothing once the device of `name` is open.
std::optional<TOpenFailure> OpenListedPort(TSerialPort& port, const TPortList& ports, std::string_view name);
