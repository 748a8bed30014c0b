#include "WindowsPort.h"

#include <algorithm>
#include <windows.h>

namespace {

// A write that the line can't take in this time (hardware flow control held by a
// switched-off apparatus) fails instead of holding the window's thread.
constexpr DWORD WriteTimeoutMs = 2000;

// 9600 baud, 8 data bits, no parity, 1 stop bit, and nothing between the wire and the
// program: no XON/XOFF, no replaced or dropped bytes, and no read aborted by a line
// error. Hardware flow control stays as the driver has it. As on the original platform,
// a port that opened counts as open even if the driver refuses a setting.
void SetRawLine(HANDLE port, DCB& line)
{
    line.BaudRate = CBR_9600;
    line.ByteSize = 8;
    line.Parity = NOPARITY;
    line.StopBits = ONESTOPBIT;
    line.fBinary = TRUE;
    line.fParity = FALSE;
    line.fOutX = FALSE;
    line.fInX = FALSE;
    line.fErrorChar = FALSE;
    line.fNull = FALSE;
    line.fAbortOnError = FALSE;
    SetCommState(port, &line);

    // Reads wait until every byte asked for is there, with no time limit: a read asks
    // only for bytes the queue holds, or for the one byte a wait waits for.
    COMMTIMEOUTS timeouts{};
    timeouts.WriteTotalTimeoutConstant = WriteTimeoutMs;
    SetCommTimeouts(port, &timeouts);
}

// Waits for an overlapped operation started on `port` to end; the bytes it moved, or
// nothing when it failed.
std::optional<DWORD> Finish(HANDLE port, OVERLAPPED& operation, BOOL started)
{
    DWORD moved = 0;
    if (!started && GetLastError() != ERROR_IO_PENDING)
        return std::nullopt;
    if (!GetOverlappedResult(port, &operation, &moved, TRUE))
        return std::nullopt;
    return moved;
}

}  // namespace

TWindowsPort::~TWindowsPort()
{
    Close();
}

std::optional<TOpenFailure> TWindowsPort::Open(const std::string& device)
{
    Close();

    // Share mode 0: exclusive, so another program's open is refused while this one holds
    // the port, and this one's while another does.
    HANDLE port = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OVERLAPPED, nullptr);
    if (port == INVALID_HANDLE_VALUE)
        return ClassifyOpenError(int(GetLastError()), device);

    DCB line{};
    line.DCBlength = sizeof line;
    if (!GetCommState(port, &line)) {
        // A file or a device that opens but has no line settings is no serial port.
        const int error = int(GetLastError());
        CloseHandle(port);
        TOpenFailure failure = ClassifyOpenError(error, device);
        failure.Reason = TOpenFailureReason::NotSerial;
        return failure;
    }
    SetRawLine(port, line);
    // What the line delivered before the console took it belongs to nobody's run.
    PurgeComm(port, PURGE_RXCLEAR);
    FReadDone = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    FWriteDone = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    FHeld.reset();
    FHandle.store(port);
    return std::nullopt;
}

void TWindowsPort::Close()
{
    HANDLE port = FHandle.exchange(nullptr);
    if (port)
        CloseHandle(port);
    for (void** event : {&FReadDone, &FWriteDone}) {
        if (*event)
            CloseHandle(*event);
        *event = nullptr;
    }
    FHeld.reset();
}

bool TWindowsPort::IsOpen() const
{
    return FHandle.load() != nullptr;
}

std::optional<std::size_t> TWindowsPort::BytesWaiting() const
{
    DWORD errors = 0;
    COMSTAT status{};
    HANDLE port = FHandle.load();
    if (!port || !ClearCommError(port, &errors, &status))
        return std::nullopt;
    return std::size_t(status.cbInQue) + (FHeld ? 1 : 0);
}

std::optional<std::size_t> TWindowsPort::ReadExactly(std::uint8_t* bytes, std::size_t count) const
{
    HANDLE port = FHandle.load();
    OVERLAPPED operation{};
    operation.hEvent = FReadDone;
    ResetEvent(FReadDone);
    const BOOL started = ReadFile(port, bytes, DWORD(count), nullptr, &operation);
    const auto read = Finish(port, operation, started);
    if (!read || *read == 0)
        return std::nullopt;
    return std::size_t(*read);
}

std::optional<std::size_t> TWindowsPort::Read(std::span<std::uint8_t> buffer) const
{
    if (buffer.empty())
        return 0;
    std::size_t count = 0;
    if (FHeld) {
        buffer[count++] = *FHeld;
        FHeld.reset();
    }
    const auto waiting = BytesWaiting();
    if (!waiting)
        return count > 0 ? std::optional(count) : std::nullopt;
    // Only what the queue holds, so the read ends at once; with nothing there, the one
    // byte that ends a blocking read.
    std::size_t wanted = std::min(*waiting, buffer.size() - count);
    if (count == 0 && wanted == 0)
        wanted = 1;
    if (wanted == 0)
        return count;
    const auto read = ReadExactly(buffer.data() + count, wanted);
    if (!read)
        return count > 0 ? std::optional(count) : std::nullopt;
    return count + *read;
}

bool TWindowsPort::WriteByte(std::uint8_t value) const
{
    HANDLE port = FHandle.load();
    if (!port)
        return false;
    OVERLAPPED operation{};
    operation.hEvent = FWriteDone;
    ResetEvent(FWriteDone);
    const BOOL started = WriteFile(port, &value, 1, nullptr, &operation);
    const auto written = Finish(port, operation, started);
    return written && *written == 1;
}

void TWindowsPort::DiscardInput() const
{
    FHeld.reset();
    if (HANDLE port = FHandle.load())
        PurgeComm(port, PURGE_RXCLEAR);
}

TWaitResult TWindowsPort::WaitReadable(int timeoutMs, void* wake) const
{
    const DWORD timeout = timeoutMs < 0 ? INFINITE : DWORD(timeoutMs);
    HANDLE port = FHandle.load();
    if (wake && WaitForSingleObject(wake, 0) == WAIT_OBJECT_0)
        return TWaitResult::Woken;
    if (!port) {
        // A closed port waits for the wake-up alone.
        if (wake)
            return WaitForSingleObject(wake, timeout) == WAIT_OBJECT_0 ? TWaitResult::Woken : TWaitResult::Timeout;
        Sleep(timeout);
        return TWaitResult::Timeout;
    }
    const auto waiting = BytesWaiting();
    if (!waiting)
        return TWaitResult::HungUp;
    if (*waiting > 0)
        return TWaitResult::Readable;

    std::uint8_t arrived = 0;
    OVERLAPPED operation{};
    operation.hEvent = FReadDone;
    ResetEvent(FReadDone);
    if (ReadFile(port, &arrived, 1, nullptr, &operation)) {
        FHeld = arrived;
        return TWaitResult::Readable;
    }
    if (GetLastError() != ERROR_IO_PENDING)
        return TWaitResult::HungUp;

    // The wake-up first: when both are there, the caller hears of the wake-up, and the
    // byte stays held for its next read.
    HANDLE events[2] = {wake, FReadDone};
    const DWORD count = wake ? 2 : 1;
    const DWORD which = WaitForMultipleObjects(count, wake ? events : events + 1, FALSE, timeout);
    const bool readEnded = which == WAIT_OBJECT_0 + count - 1;
    if (!readEnded)
        CancelIoEx(port, &operation);
    DWORD read = 0;
    const bool succeeded = GetOverlappedResult(port, &operation, &read, TRUE);
    if (succeeded && read == 1)
        FHeld = arrived;
    if (!readEnded)
        return which == WAIT_OBJECT_0 && wake ? TWaitResult::Woken : TWaitResult::Timeout;
    return FHeld ? TWaitResult::Readable : TWaitResult::HungUp;
}
