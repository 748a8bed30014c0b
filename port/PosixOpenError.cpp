/*
 * Turns the errno of a failed open into a reason for the caller, and for a permission refusal adds
 * the group owning the device.
 */
#include "OpenFailure.h"

#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace {

// The name of the group that owns `device`, its number when the group has no name,
// and nothing when the device can't be examined.
std::string DeviceGroup(const std::string& device)
{
    struct stat status {};
    if (stat(device.c_str(), &status) != 0)
        return {};

    // sysconf may give -1; the buffer then starts at 1024 and doubles on each ERANGE: 2048, 4096.
    long suggested = sysconf(_SC_GETGR_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    struct group entry {};
    struct group* found = nullptr;
    int result = 0;
    while ((result = getgrgid_r(status.st_gid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE)
        buffer.resize(buffer.size() * 2);
    // A group without an entry gives result 0 and a null found, so gid 987 comes back as "987".
    if (result == 0 && found != nullptr)
        return found->gr_name;
    return std::to_string(status.st_gid);
}

}  // namespace

TOpenFailure ClassifyOpenError(int error, const std::string& device)
{
    TOpenFailure failure;
    failure.Device = device;
    failure.Error = error;
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
        failure.Reason = TOpenFailureReason::NoSuchDevice;
        break;
    case EACCES:
    case EPERM:
        failure.Reason = TOpenFailureReason::NoPermission;
        // stat needs no permission on the device itself, so the group can be found although the
        // open was refused.
        failure.Group = DeviceGroup(device);
        break;
    case EBUSY:
    // flock with LOCK_NB reports a lock held elsewhere as EWOULDBLOCK.
    case EWOULDBLOCK:
        failure.Reason = TOpenFailureReason::InUse;
        break;
    case ENOTTY:
        failure.Reason = TOpenFailureReason::NotSerial;
        break;
    default:
        failure.Reason = TOpenFailureReason::Other;
        break;
    }
    return failure;
}

std::string SystemErrorText(int error)
{
    return std::generic_category().message(error);
}
