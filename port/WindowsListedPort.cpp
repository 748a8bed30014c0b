#include "ListedPort.h"

std::optional<TOpenFailure> OpenListedPort(TSerialPort& port, const TPortList& ports, std::string_view name)
{
    port.Close();
    const TPortEntry* entry = FindPort(ports, name);
    if (entry == nullptr)
        return TOpenFailure{TOpenFailureReason::NotListed, std::string(name), {}, 0, {}};
    // The exclusive open itself refuses a port that another program holds.
    return port.Open(entry->Device);
}
