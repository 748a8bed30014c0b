#pragma once

// The console's serial link: the port menu and its memory in opcje.opt, the opening of
// a port by name, single-byte writes, and the buffers and stop flag of the reader.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "FrameBuffer.h"
#include "OpenFailure.h"
#include "PortList.h"
#include "Protocol.h"
#include "SerialPort.h"

class QAction;
class QActionGroup;
class QMenu;

// The window reaches the link, and the link the window, only here: the window hands
// LoadPorts its menu " Port COM" and connects the signals below. What the reader finds
// leaves its thread one way only: handed over (threads/HandOver.h) to the link's own
// thread, the window's, where FrameArrived, DamagedArrived and LineLost are emitted. A
// byte the port refuses is told the same way, so the window hears of it once the handler
// that sent the byte has finished.
class TSeriall : public QObject {
    Q_OBJECT

public:
    TSeriall();
    ~TSeriall() override;

    // Lists the COM ports under the window's port menu (Item1), probes them and reopens
    // the port saved in opcje.opt, or the first port when none is saved. Once, at
    // start-up. The items belong to the menu's window; choosing one emits PortItemClicked.
    void LoadPorts(QMenu* item1);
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

signals:
    void PortItemClicked(QAction* item);
    // After every open: enabled after a success, disabled after a failure or a lost line.
    void CommandsEnabled(bool enabled);
    // Handed over from the reader's thread: a frame (its bytes and their results); a damaged
    // reception (what came, and how many bytes in all); a dead line (the open of the port
    // it belongs to, for CloseLostPort). A byte the port refuses also reports a dead line.
    void FrameArrived(const QByteArray& frame, const TTestResults& results);
    void DamagedArrived(const QByteArray& bytes, quint64 received);
    void LineLost(unsigned openCount);

private:
    enum class TPass { Received, Quiet, Woken, LineFailed };
    TPass ReadPass(int waitMs, unsigned& openCount);
    bool TryShowResults();
    void ReportDamaged();

    // Every use of the handle holds FHandleLock, so a port picked during a run is never
    // replaced under a pass. A pass waits with the lock held; others who want the handle
    // announce themselves in FHandleWanted and wake it, and the reader takes the handle
    // again only once none of them is left waiting for it.
    std::unique_lock<std::mutex> LockHandle();
    void WaitUntilHandleUnwanted();
    void WakeReader();
    void ClosePort();
    void AddPortItem(const TPortEntry& port);
    void EnablePortItem(QAction* item);

    // Signalled while someone wants the reader to look up from its wait.
    TWakeUp FWake;

    TSerialPort FHandle;
    std::mutex FHandleLock;
    std::mutex FWantedLock;
    std::condition_variable FHandleUnwanted;
    int FHandleWanted = 0;  // under FWantedLock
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
    QMenu* FPortMenu = nullptr;
    // The window of the port menu: the owner of the items and of the message boxes.
    QWidget* FWindow = nullptr;
};

Q_DECLARE_METATYPE(TTestResults)
