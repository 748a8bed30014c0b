/*
 * Opens a port by its listed name, checking for other users of the device first so that a refusal
 * can name the program and its PID.
 */
#include "ListedPort.h"

#include <cerrno>
#include <unistd.h>

#include "DeviceUsers.h"

std::optional<TOpenFailure> OpenListedPort(TSerialPort& port, const TPortList& ports, std::string_view name)
{
    // Comes first, so even a refused name leaves the old port closed.
    port.Close();
    const TPortEntry* entry = FindPort(ports, name);
    if (entry == nullptr)
        return TOpenFailure{TOpenFailureReason::NotListed, std::string(name), {}, 0, {}};

    const std::vector<TDeviceUser> users = DeviceUsers(entry->Device, getpid());
    if (!users.empty()) {
        const TDeviceUser& user = users.front();
        return TOpenFailure{TOpenFailureReason::InUse, entry->Device, {}, EBUSY,
                            user.Program + " (PID " + std::to_string(user.Pid) + ")"};
    }
    return port.Open(entry->Device);
}
