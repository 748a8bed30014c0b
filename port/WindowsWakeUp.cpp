/*
 * Wraps one unnamed manual-reset Win32 event; if creating it failed, Signal and Clear quietly do
 * nothing.
 */
#include "WindowsWakeUp.h"

#include <windows.h>

TWakeUp::TWakeUp() : FEvent(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}

TWakeUp::~TWakeUp()
{
    if (FEvent)
        CloseHandle(FEvent);
}

void TWakeUp::Signal() const
{
    if (FEvent)
        SetEvent(FEvent);
}

void TWakeUp::Clear() const
{
    if (FEvent)
        ResetEvent(FEvent);
}
