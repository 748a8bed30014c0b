/*
 * Opens a port by its listed name; an unlisted name closes the port and gives NotListed instead.
 */
#include "ListedPort.h"

std::optional<TOpenFailure> OpenListedPort(TPosixPort& port, const TPortList& ports, std::string_view name)
{
    const TPortEntry* entry = FindPort(ports, name);
    if (entry == nullptr) {
        port.Close();
        return TOpenFailure{TOpenFailureReason::NotListed, std::string(name), {}, 0};
    }
    return port.Open(entry->Device);
}
