/*
 * Finds a device's users by comparing the file behind each process's open descriptors with the
 * device itself. Errors are never thrown: whatever can't be read simply adds no user, so an empty
 * result doesn't prove that the device is free.
 */
#include "DeviceUsers.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <sys/stat.h>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::optional<pid_t> ProcessNumber(const std::string& name)
{
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    // The whole name must be a number, which leaves out entries such as "self" or "meminfo".
    if (error != std::errc{} || end != name.data() + name.size())
        return std::nullopt;
    return pid;
}

bool SameDevice(const struct stat& a, const struct stat& b)
{
    // Character devices are compared by device number, so two nodes for the same line match
    // although their inodes differ.
    if (S_ISCHR(a.st_mode) && S_ISCHR(b.st_mode))
        return a.st_rdev == b.st_rdev;
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool HoldsDevice(const fs::path& descriptors, const struct stat& device)
{
    std::error_code error;
    // An unreadable or vanished directory yields the end iterator, hence false.
    for (fs::directory_iterator fd(descriptors, error), end; !error && fd != end; fd.increment(error)) {
        struct stat target {};
        if (stat(fd->path().c_str(), &target) == 0 && SameDevice(target, device))
            return true;
    }
    return false;
}

std::string ProgramName(const fs::path& process)
{
    std::ifstream comm(process / "comm");
    std::string name;
    std::getline(comm, name);
    return name.empty() ? "?" : name;
}

}  // namespace

std::vector<TDeviceUser> DeviceUsers(const std::string& device, pid_t self, const fs::path& proc)
{
    std::vector<TDeviceUser> users;
    struct stat wanted {};
    if (stat(device.c_str(), &wanted) != 0)
        return users;

    std::error_code error;
    for (fs::directory_iterator process(proc, error), end; !error && process != end; process.increment(error)) {
        const auto pid = ProcessNumber(process->path().filename().string());
        if (!pid || *pid == self)
            continue;
        if (HoldsDevice(process->path() / "fd", wanted))
            users.push_back({*pid, ProgramName(process->path())});
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(users.begin(), users.end(), [](const TDeviceUser& a, const TDeviceUser& b) { return a.Pid < b.Pid; });
    return users;
}
