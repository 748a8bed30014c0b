#pragma once

// Why the system refused to open a port, and the Polish sentence that tells the operator.

#include <string>

enum class TOpenFailureReason {
    NoSuchDevice,  // the device node is gone: an unplugged adapter, a wrong path
    NoPermission,  // the operator may not read and write the device
    InUse,         // another program holds the port
    NotListed,     // the name is not one of the system's ports
    NotSerial,     // the device opened but is no terminal line
    Other,         // anything else; the system's own error text says what
};

struct TOpenFailure {
    TOpenFailureReason Reason = TOpenFailureReason::Other;
    std::string Device;  // the path tried, or the port name for NotListed
    std::string Group;   // NoPermission: the group that owns the device, when known
    int Error = 0;       // the system's error number behind the failure, 0 when there is none
    std::string Holder;  // InUse: the program holding the port and its PID, when known
};

// Classifies the system's error number from opening or claiming `device` (errno, or
// GetLastError on Windows). For a refused permission the device's group is looked up,
// since joining that group is what lets the operator in.
TOpenFailure ClassifyOpenError(int error, const std::string& device);

// The system's own text for one of its error numbers, in UTF-8.
std::string SystemErrorText(int error);

// The sentence shown as the detailed text under the failed-open message box (UTF-8).
std::string OpenFailureText(const TOpenFailure& failure);
