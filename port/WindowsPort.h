#pragma once

// One serial line of Windows ("\\.\COM3") opened for exclusive use, set to 9600 baud
// 8N1 in binary mode, so that the apparatus's bytes arrive exactly as it sent them. The
// twin of TPosixPort, with the same calls and the same meaning.
//
// The handle is opened for overlapped I/O: a synchronous read can't be ended from another
// thread, while the reader must wake at once for NOWY, a change of port and shutdown,
// and must not spin meanwhile. So a wait is a one-byte read that the system completes
// when a byte comes, beside the wake-up event; the byte it brings is held here and is
// the first one Read delivers.
//
// Open and Close replace the handle and must not run concurrently with each other or
// with the other calls; WaitReadable, BytesWaiting, Read and DiscardInput share the held
// byte, so they too are serialised by whoever owns the port. WriteByte may run on
// another thread while one of them waits.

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
    HungUp,    // the line is gone: the driver fails the read (an adapter was unplugged)
    Woken,     // the wake-up event was signalled first
};

class TWindowsPort {
public:
    TWindowsPort() = default;
    ~TWindowsPort();
    TWindowsPort(const TWindowsPort&) = delete;
    TWindowsPort& operator=(const TWindowsPort&) = delete;

    // Closes the current port first, so a change of port never leaves two open and a
    // reopen of the same device succeeds. Returns the failure, or nothing once open.
    std::optional<TOpenFailure> Open(const std::string& device);
    void Close();
    bool IsOpen() const;

    // The number of bytes in the input queue (ClearCommError, which also clears the
    // line's error flags); nothing when the query fails (closed or vanished port).
    std::optional<std::size_t> BytesWaiting() const;
    // Reads at most buffer.size() bytes, blocking until at least one is there. Nothing
    // when the line is gone or the read fails.
    std::optional<std::size_t> Read(std::span<std::uint8_t> buffer) const;
    bool WriteByte(std::uint8_t byte) const;
    // Drops what has arrived and not been read: bytes from before a run can't be its result.
    void DiscardInput() const;
    // Waits for bytes, for the line to go, or for the event `wake` (when given) to be
    // signalled, so that another thread can end a long wait at once; a negative timeout
    // waits as long as it takes.
    TWaitResult WaitReadable(int timeoutMs, void* wake = nullptr) const;

private:
    // Reads `count` bytes into `bytes` and waits until they are there; nothing when the
    // driver fails the read.
    std::optional<std::size_t> ReadExactly(std::uint8_t* bytes, std::size_t count) const;

    // Atomic so that a writer racing a replacement uses a stale or closed handle, never
    // a torn one; the owner's lock still decides which port is used.
    std::atomic<void*> FHandle{nullptr};
    // Completion events of the reads (the reader's) and of the writes (any thread's).
    void* FReadDone = nullptr;
    void* FWriteDone = nullptr;
    // A byte that a wait brought in and nobody has read yet.
    mutable std::optional<std::uint8_t> FHeld;
};
