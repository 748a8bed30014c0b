#pragma once

// The console's serial link: the port menu and its memory in opcje.opt, the opening of
// a port by name, single-byte writes, and the buffers and stop flag of the reader.

#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "FrameBuffer.h"
#include "OpenFailure.h"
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
    // port saved in opcje.opt, or the first port when none is saved. Once, at start-up.
    void LoadPorts();
    // Opens the named port of the system's list; a failure is reported in a message box
    // only when asked (the operator's own choice). Enables or disables the commands.
    bool OpenPort(const QString& name, bool report);
    // Writes one byte to the open port; a port that refuses it is reported to the window
    // as a lost line.
    void SendByte(std::uint8_t byte);
    // Drops what waits in the port's input queue.
    void DiscardInput();

    // Lists the ports again as the menu opens: new ports get items, vanished ones are
    // disabled, disabled ones whose port opens again are enabled. The open port is left
    // alone.
    void RefreshPorts();
    // Greys out a port item, with the reason of the last failed open as its tooltip.
    void DisablePortItem(QAction* item);
    // The port item standing for a name, or null.
    QAction* PortItem(const QString& name) const;
    const QString& PortName() const { return FPortName; }

    // Before every run, while no reader runs.
    void ResetFrame();
    // The reader's loop: collects the result frame until a frame is found, FStop is set
    // or the line fails. Reports a damaged reception and a lost line to the window.
    void ReadResults();

    // A line found dead (by the reader, or by a byte it refused) is closed and its item
    // disabled; false when the port has been replaced or closed meanwhile (the open it
    // belongs to is no longer the current one), so a dead line is reported once.
    bool CloseLostPort(unsigned openCount);

    // Sets FStop and wakes a reader that waits, so it ends at once.
    void RequestStop();

    std::atomic<bool> FStop{false};

private:
    enum class TPass { Received, Quiet, Woken, LineFailed };
    TPass ReadPass(int waitMs, unsigned& openCount);
    bool TryShowResults();
    void ReportDamaged();

    // Every use of the handle holds FHandleLock, so a port picked during a run is never
    // replaced under a pass. A pass waits with the lock held; others who want the handle
    // announce themselves and wake it, so the reader lets them in between passes.
    std::unique_lock<std::mutex> LockHandle();
    void WakeReader();
    void ClosePort();
    void AddPortItem(const TPortEntry& port);
    void EnablePortItem(QAction* item);

    // Readable while someone wants the reader to look up from its wait.
    const int FWake;

    TPosixPort FHandle;
    std::mutex FHandleLock;
    std::atomic<int> FHandleWanted{0};
    // Counts the opens, so news about a port that has since been replaced is ignored.
    unsigned FOpenCount = 0;
    std::array<std::uint8_t, 2049> FReadBuf{};
    QString FPortName;
    std::optional<TOpenFailure> FLastFailure;
    TFrameBuffer FFrame;
    // The run's bytes as they came, up to a bound, for the record of a damaged reception.
    std::vector<std::uint8_t> FRunBytes;
    TPortList FPorts;
    QActionGroup* FPortItems = nullptr;
};
