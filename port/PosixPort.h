#pragma once

// One serial line opened by device path for exclusive use, set to 9600 baud 8N1 in raw
// binary mode, so that the apparatus's bytes arrive exactly as it sent them.
//
// Open and Close replace the descriptor and must not run concurrently with each other or
// with the other calls: whoever owns the port serialises them. Everything else is a plain
// system call on the descriptor, so one thread may write a byte while another waits,
// queries and reads the same open port.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "OpenFailure.h"

enum class TWaitResult {
    Readable,  // bytes are waiting
    Timeout,   // nothing came in time; also always the answer of a closed port
    HungUp,    // the line is gone: the other end of a pseudo-terminal closed, an adapter was unplugged
    Woken,     // the wake-up descriptor became readable first
};

class TPosixPort {
public:
    TPosixPort() = default;
    ~TPosixPort();
    TPosixPort(const TPosixPort&) = delete;
    TPosixPort& operator=(const TPosixPort&) = delete;

    // Closes the current port first, so a change of port never leaves two open and a
    // reopen of the same device succeeds. Returns the failure, or nothing once open.
    std::optional<TOpenFailure> Open(const std::string& device);
    void Close();
    bool IsOpen() const;
    int Fd() const;

    // The number of bytes in the input queue; nothing when the query fails (closed or
    // hung-up port), which callers that only poll treat as nothing waiting.
    std::optional<std::size_t> BytesWaiting() const;
    // Reads at most buffer.size() bytes, blocking until at least one is there. Nothing
    // when the line is gone or the read fails.
    std::optional<std::size_t> Read(std::span<std::uint8_t> buffer) const;
    bool WriteByte(std::uint8_t byte) const;
    // Drops what has arrived and not been read: bytes from before a run can't be its result.
    void DiscardInput() const;
    // Waits for bytes, for the line to go, or for wakeFd (when given) to become readable,
    // so that another thread can end a long wait at once; a negative timeout waits as long
    // as it takes.
    TWaitResult WaitReadable(int timeoutMs, int wakeFd = -1) const;

private:
    // Atomic so that a reader racing a replacement reads a stale or closed descriptor,
    // never a torn one; the owner's lock still decides which port the reader uses.
    std::atomic<int> FFd{-1};
};
