/*
 * Turns a classified failure into one Polish sentence, adding the group or the holding program
 * only when it is known. The system's error number is used just for reasons without a sentence of
 * their own.
 */
#include "OpenFailure.h"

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
    // Leaves the switch for the general sentence below. With no default label, compilers can warn
    // when a new reason is not handled here.
    case TOpenFailureReason::Other:
        break;
    }
    return "System odmówił otwarcia " + device + ": " + SystemErrorText(failure.Error) + ".";
}
