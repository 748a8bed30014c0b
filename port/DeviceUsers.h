#pragma once

// Which other processes have a device open, found as fuser finds them: through the
// descriptors listed under /proc. A program that merely keeps a serial port open (a
// terminal program, a cat) takes no lock, yet it would read the apparatus's bytes away.

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

struct TDeviceUser {
    pid_t Pid = 0;
    std::string Program;  // the process's command name, as /proc/<pid>/comm gives it

    bool operator==(const TDeviceUser&) const = default;
};

// The processes other than `self` that hold `device` open, by process number. Processes
// that cannot be inspected (another user's, or gone meanwhile) are skipped.
std::vector<TDeviceUser> DeviceUsers(const std::string& device, pid_t self,
                                     const std::filesystem::path& proc = "/proc");
