// check-windows-port COMn: the Windows port layer's checks, run under Wine against the
// apparatus simulator on the line that COMn stands for (scripts/test-windows). Windows's
// Qt has no Qt Test, so this is a plain program: each check prints its outcome, and the
// program exits non-zero when any fails.
//
// At its end it prints "waiting for the line to go" and waits until the simulator is
// stopped: the lost line must then be reported.

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <windows.h>

#include "FrameBuffer.h"
#include "ListedPort.h"
#include "PortList.h"
#include "Protocol.h"
#include "SerialPort.h"
#include "SystemPorts.h"

namespace {

int Passes = 0;
int Failures = 0;

void Check(bool passed, const std::string& what)
{
    std::printf("%s: %s\n", passed ? "passed" : "FAILED", what.c_str());
    std::fflush(stdout);
    ++(passed ? Passes : Failures);
}

bool SendAll(const TSerialPort& port, const std::vector<std::uint8_t>& bytes)
{
    for (std::uint8_t byte : bytes)
        if (!port.WriteByte(byte))
            return false;
    return true;
}

// The bytes of a run: PRZEŚLIJ PARAMETRY's reset and settings, then START.
std::vector<std::uint8_t> RunCommands()
{
    const TSettingsBytes settings = EncodeSettings(TTestSettings{});
    return {CMD_RESET, settings[0], settings[1], CMD_START};
}

// Wine lets a second handle open a serial port whatever the first one's share mode,
// where Windows refuses it.
bool UnderWine()
{
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// What GetLastError says after a refused open, and what the operator is told.
void CheckReasons()
{
    const struct {
        DWORD Error;
        TOpenFailureReason Reason;
        const char* Text;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, TOpenFailureReason::NoSuchDevice, R"(Urządzenie \\.\COM7 nie istnieje – adapter mógł zostać odłączony.)"},
        {ERROR_PATH_NOT_FOUND, TOpenFailureReason::NoSuchDevice, R"(Urządzenie \\.\COM7 nie istnieje – adapter mógł zostać odłączony.)"},
        {ERROR_ACCESS_DENIED, TOpenFailureReason::InUse, R"(Port \\.\COM7 jest używany przez inny program.)"},
        {ERROR_SHARING_VIOLATION, TOpenFailureReason::InUse, R"(Port \\.\COM7 jest używany przez inny program.)"},
        {ERROR_GEN_FAILURE, TOpenFailureReason::Other, nullptr},
    };
    for (const auto& each : cases) {
        const TOpenFailure failure = ClassifyOpenError(int(each.Error), R"(\\.\COM7)");
        const std::string text = OpenFailureText(failure);
        const bool textRight = each.Text ? text == each.Text : text.starts_with(R"(System odmówił otwarcia \\.\COM7: )");
        Check(failure.Reason == each.Reason && textRight, "error " + std::to_string(each.Error) + ": " + text);
    }
}

// Reads until a valid frame stands in the buffer or nothing comes for timeoutMs.
bool ReceiveFrame(const TSerialPort& port, int timeoutMs)
{
    TFrameBuffer frame;
    frame.Reset();
    std::uint8_t buffer[2049];
    while (!frame.Decode()) {
        if (port.WaitReadable(timeoutMs) != TWaitResult::Readable)
            return false;
        const auto read = port.Read(buffer);
        if (!read)
            return false;
        frame.Append(std::span(buffer, *read));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: check-windows-port COMn\n");
        return 2;
    }
    const std::string name = argv[1];
    const TPortList ports = SystemPorts();
    Check(FindPort(ports, name) != nullptr, name + " is in the system's list (SERIALCOMM)");
    if (const TPortEntry* entry = FindPort(ports, name))
        Check(DevicePresent(entry->Device), name + "'s device is present");

    TSerialPort port;
    Check(!OpenListedPort(port, ports, name), "opens " + name);
    Check(port.IsOpen(), "the open port counts as open");

    CheckReasons();
    TSerialPort other;
    const auto busy = OpenListedPort(other, ports, name);
    if (!busy && UnderWine())
        std::printf("not checked under Wine: a second open of the held port (Wine ignores the share mode)\n");
    else
        Check(busy && busy->Reason == TOpenFailureReason::InUse, "a second open of the held port is refused as in use");
    other.Close();
    const auto missing = other.Open(R"(\\.\COM250)");
    Check(missing && missing->Reason == TOpenFailureReason::NoSuchDevice, "a port that is not there is unplugged");
    if (missing)
        std::printf("  the reason shown: %s\n", OpenFailureText(*missing).c_str());
    Check(OpenListedPort(other, ports, "COM99").has_value(), "a name that is not listed is never opened");

    // A whole frame, then the same again left unread and discarded.
    Check(SendAll(port, RunCommands()), "writes PRZEŚLIJ PARAMETRY's bytes and START");
    Check(ReceiveFrame(port, 10000), "reads the run's result frame");
    Check(SendAll(port, RunCommands()), "starts another run");
    bool arrived = false;
    for (int tries = 0; tries < 100 && !arrived; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const auto waiting = port.BytesWaiting();
        arrived = waiting && *waiting >= TResultFrame::Size;
    }
    Check(arrived, "the second frame waits unread");
    port.DiscardInput();
    const auto left = port.BytesWaiting();
    Check(left && *left == 0, "discarding leaves nothing waiting");
    Check(port.WaitReadable(300) == TWaitResult::Timeout, "a wait after the discard finds nothing");

    // Another thread ends a wait at once.
    TWakeUp wake;
    std::thread waker([&wake] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        wake.Signal();
    });
    Check(port.WaitReadable(-1, wake.Native()) == TWaitResult::Woken, "a wait ends when it is woken");
    waker.join();
    wake.Clear();
    Check(port.WaitReadable(100, wake.Native()) == TWaitResult::Timeout, "once cleared, the wake-up no longer wakes");

    // The other end goes away (scripts/test-windows stops the simulator).
    std::printf("waiting for the line to go\n");
    std::fflush(stdout);
    TWaitResult gone = TWaitResult::Timeout;
    std::uint8_t buffer[64];
    for (int tries = 0; tries < 60 && gone != TWaitResult::HungUp; ++tries) {
        gone = port.WaitReadable(1000);
        if (gone == TWaitResult::Readable && !port.Read(buffer))
            gone = TWaitResult::HungUp;
    }
    Check(gone == TWaitResult::HungUp, "the lost line is reported");

    std::printf("%d passed, %d failed\n", Passes, Failures);
    return Failures == 0 ? 0 : 1;
}
