#pragma once

// The console's serial link: the port menu and its memory in opcje.opt, the opening of
// a port by name, single-byte writes, and the buffers and stop flag of the reader.

#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "FrameBuffer.h"
#include "PortList.h"
#include "PosixPort.h"

class QAction;
class QActionGroup;

class TSeriall {
public:
    TSeriall();
    ~TSeriall();
    TSeriall(const TSeriall&) = delete;
    TSeriall& operator=(const TSeriall&) = delete;

    // Lists the COM ports under the window's port menu, probes them and reopens the
    // port saved in opcje.opt. Once, at start-up.
    void LoadPorts();
    // Opens the named port of the system's list; a failure is reported in a message box
    // only when asked (the operator's own choice). Enables or disables the commands.
    bool OpenPort(const QString& name, bool report);
    void SendByte(std::uint8_t byte);

    // Before every run, while no reader runs.
    void ResetFrame();
    // The reader's loop: collects the result frame until a frame is found, FStop is set
    // or the line fails.
    void ReadResults();
    // Hands a complete frame's results to the window; true when it did.
    bool TryShowResults();

    // The port menu item standing for a name, or null.
    QAction* PortItem(const QString& name) const;
    const QString& PortName() const { return FPortName; }

    // Sets FStop and wakes a reader that waits, so it ends at once.
    void RequestStop();

    std::atomic<bool> FStop{false};

private:
    enum class TPass { Continue, LineFailed };
    TPass ReadPass();

    // Every use of the handle holds FHandleLock, so a port picked during a run is never
    // replaced under a pass. A pass waits with the lock held; others who want the handle
    // announce themselves and wake it, so the reader lets them in between passes.
    std::unique_lock<std::mutex> LockHandle();
    void WakeReader();

    // Readable while someone wants the reader to look up from its wait.
    const int FWake;

    TPosixPort FHandle;
    std::mutex FHandleLock;
    std::atomic<int> FHandleWanted{0};
    std::array<std::uint8_t, 2049> FReadBuf{};
    QString FPortName;
    TFrameBuffer FFrame;
    TPortList FPorts;
    QActionGroup* FPortItems = nullptr;
};
