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

    long suggested = sysconf(_SC_GETGR_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? static_cast<std::size_t>(suggested) : 1024);
    struct group entry {};
    struct group* found = nullptr;
    int result = 0;
    while ((result = getgrgid_r(status.st_gid, &entry, buffer.data(), buffer.size(), &found)) == ERANGE)
        buffer.resize(buffer.size() * 2);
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
        failure.Group = DeviceGroup(device);
        break;
    case EBUSY:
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

std::string OpenFailureText(const TOpenFailure& failure)
{
    const std::string& device = failure.Device;
    switch (failure.Reason) {
    case TOpenFailureReason::NoSuchDevice:
        return "Urządzenie " + device + " nie istnieje – adapter mógł zostać odłączony.";
    case TOpenFailureReason::NoPermission:
        if (failure.Group.empty())
            return "Brak uprawnień do " + device + ". Operator musi mieć prawo odczytu i zapisu tego urządzenia.";
        return "Brak uprawnień do " + device + ". Operator musi należeć do grupy " + failure.Group +
               " i zalogować się ponownie.";
    case TOpenFailureReason::InUse:
        if (failure.Holder.empty())
            return "Port " + device + " jest używany przez inny program.";
        return "Port " + device + " jest używany przez inny program: " + failure.Holder + ".";
    case TOpenFailureReason::NotListed:
        return "Portu " + device + " nie ma na liście portów systemu.";
    case TOpenFailureReason::NotSerial:
        return "Urządzenie " + device + " nie jest portem szeregowym.";
    case TOpenFailureReason::Other:
        break;
    }
    return "System odmówił otwarcia " + device + ": " + std::generic_category().message(failure.Error) + ".";
}
