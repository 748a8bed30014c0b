#include "SystemPorts.h"

#include <algorithm>
#include <charconv>
#include <windows.h>

// The serial devices that are there now, as the drivers register them under
// HARDWARE\DEVICEMAP\SERIALCOMM: built-in ports and plugged-in USB adapters, and none
// that is unplugged. (The print spooler's list, EnumPorts, names the ports printers may
// use: COM1 to COM4 whether or not they exist, and an adapter only once it has been set
// up for a printer.) Sorted by number, as Windows numbers them.
namespace {

constexpr char Prefix[] = R"(\\.\)";
constexpr char DeviceMap[] = R"(HARDWARE\DEVICEMAP\SERIALCOMM)";

unsigned ComNumber(const std::string& name)
{
    unsigned number = 0;
    if (name.starts_with("COM"))
        std::from_chars(name.data() + 3, name.data() + name.size(), number);
    return number;
}

TPortList RegisteredPorts()
{
    TPortList ports;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, DeviceMap, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return ports;
    for (DWORD index = 0;; ++index) {
        char valueName[256];
        DWORD nameSize = sizeof valueName;
        char data[256] = {};
        DWORD dataSize = sizeof data - 1;
        DWORD type = 0;
        const LONG result = RegEnumValueA(key, index, valueName, &nameSize, nullptr, &type,
                                          reinterpret_cast<BYTE*>(data), &dataSize);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result != ERROR_SUCCESS || type != REG_SZ)
            continue;
        const std::string name(data);
        if (!name.empty())
            ports.push_back({name, Prefix + name, {}});
    }
    RegCloseKey(key);
    std::stable_sort(ports.begin(), ports.end(),
                     [](const TPortEntry& a, const TPortEntry& b) { return ComNumber(a.Name) < ComNumber(b.Name); });
    return ports;
}

}  // namespace

TPortList SystemPorts()
{
    std::optional<TPortList> ports = PortsFromEnvironment();
    return ports ? *ports : RegisteredPorts();
}

bool DevicePresent(const std::string& device)
{
    // The system's name of a device that exists: \\.\COM3 stands for COM3.
    std::string name = device;
    if (name.starts_with(Prefix))
        name.erase(0, sizeof Prefix - 1);
    char target[1024];
    return QueryDosDeviceA(name.c_str(), target, sizeof target) != 0;
}
