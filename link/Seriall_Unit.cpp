#include "Seriall_Unit.h"

#include <QAction>
#include <QActionGroup>
#include <QByteArray>
#include <QMenu>
#include <QMessageBox>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "Application.h"
#include "HandOver.h"
#include "ListedPort.h"
#include "SettingsFile.h"
#include "SystemPorts.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto PauseAfterChunk = std::chrono::milliseconds(2);
// A frame's bytes follow one another within milliseconds; a line quiet this long after
// a frame's worth of bytes without a frame among them won't complete one.
constexpr auto QuietBeforeDamaged = std::chrono::seconds(2);
constexpr std::size_t RunBytesKept = 65536;

// "COM" and a number: the names that become port items. Others (LPT1, com5, COMx)
// are no COM ports.
bool IsComName(const QString& name)
{
    static const QRegularExpression com("^COM[0-9]{1,6}$");
    return com.match(name).hasMatch();
}

QString DeviceTip(const TPortEntry& port)
{
    QString tip = QString::fromStdString(port.Device);
    if (!port.ById.empty())
        tip += "\n" + QString::fromStdString(port.ById);
    return tip;
}

void ReportFailedOpen(QWidget* window, const QString& name, const TOpenFailure& failure)
{
    QMessageBox box(QMessageBox::NoIcon, "Błąd otawric portu COM",
                    "Błąd otwarcia portu: " + name + "\n\r" + "Port może być nieprawidłowo zainstalowany lub" + "\n\r" +
                        "jest on używany w innym procesie",
                    QMessageBox::Ok, window);
    box.setDetailedText(QString::fromStdString(OpenFailureText(failure)));
    box.exec();
}

bool StillThere(const TPortList& fresh, const TPortEntry& port)
{
    const bool listed = std::any_of(fresh.begin(), fresh.end(),
                                    [&](const TPortEntry& each) { return each.Device == port.Device; });
    return listed && DevicePresent(port.Device);
}

QByteArray Bytes(std::span<const std::uint8_t> bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

}  // namespace

TSeriall::TSeriall()
{
    FFrame.Reset();
}

TSeriall::~TSeriall()
{
    try {
        WriteSavedPortName(SettingsFilePath(), FPortName);
    } catch (const std::exception& error) {
        TApplication::ReportError(QString::fromUtf8(error.what()));
    }
}

void TSeriall::AddPortItem(const TPortEntry& port)
{
    const QString name = QString::fromStdString(port.Name);
    if (!IsComName(name))
        return;
    auto* item = new QAction(name, FWindow);
    item->setCheckable(true);
    item->setToolTip(DeviceTip(port));
    FPortItems->addAction(item);
    FPortMenu->addAction(item);
    connect(item, &QAction::triggered, this, [this, item] { emit PortItemClicked(item); });
}

void TSeriall::LoadPorts(QMenu* item1)
{
    FPortMenu = item1;
    FWindow = item1->window();
    item1->setToolTipsVisible(true);
    FPortItems = new QActionGroup(FWindow);
    FPortItems->setExclusive(true);
    connect(item1, &QMenu::aboutToShow, this, [this] { TApplication::Guarded([this] { RefreshPorts(); }); });

    FPorts = SystemPorts();
    for (const TPortEntry& port : FPorts)
        AddPortItem(port);
    const QList<QAction*> items = FPortItems->actions();

    for (qsizetype k = 1; k <= items.size(); ++k) {
        QAction* item = items[k - 1];
        if (item->text() != QString("COM%1").arg(k))
            continue;
        if (!OpenPort(item->text(), false))
            DisablePortItem(item);
    }

    // Without a saved port the first one is taken, so that the open port, the checked
    // item and the name that opcje.opt receives always agree. A failed reopen keeps the
    // name: an adapter missing at one start does not lose the operator's choice.
    RemoveStaleTemporaries(SettingsFilePath());
    const std::optional<QString> saved = ReadSavedPortName(SettingsFilePath());
    if (!saved && items.isEmpty())
        return;
    const QString wanted = saved ? *saved : items.first()->text();
    QAction* item = PortItem(wanted);
    if (item && OpenPort(wanted, false)) {
        item->setChecked(true);
        return;
    }
    // A name without an item is never opened: it is no port of this machine's list.
    ClosePort();
    emit CommandsEnabled(false);
    FPortName = wanted;
    if (item) {
        item->setChecked(false);
        DisablePortItem(item);
    }
}

void TSeriall::RefreshPorts()
{
    if (!FPortItems)
        return;
    const TPortList fresh = SystemPorts();
    for (const TPortEntry& port : MergeNewPorts(FPorts, fresh))
        AddPortItem(port);

    const bool open = FHandle.IsOpen();
    for (QAction* item : FPortItems->actions()) {
        if (open && item->text() == FPortName)
            continue;
        const TPortEntry* port = FindPort(FPorts, item->text().toStdString());
        if (!port)
            continue;
        if (!StillThere(fresh, *port)) {
            FLastFailure = TOpenFailure{TOpenFailureReason::NoSuchDevice, port->Device, {}, ENOENT, {}};
            DisablePortItem(item);
        } else if (!item->isEnabled()) {
            TSerialPort trial;
            FLastFailure = OpenListedPort(trial, FPorts, port->Name);
            if (FLastFailure)
                DisablePortItem(item);
            else
                EnablePortItem(item);
        }
    }
}

void TSeriall::DisablePortItem(QAction* item)
{
    item->setEnabled(false);
    if (FLastFailure)
        item->setToolTip(QString::fromStdString(OpenFailureText(*FLastFailure)));
}

void TSeriall::EnablePortItem(QAction* item)
{
    item->setEnabled(true);
    if (const TPortEntry* port = FindPort(FPorts, item->text().toStdString()))
        item->setToolTip(DeviceTip(*port));
}

QAction* TSeriall::PortItem(const QString& name) const
{
    if (!FPortItems)
        return nullptr;
    const QList<QAction*> items = FPortItems->actions();
    const auto found = std::find_if(items.begin(), items.end(), [&](QAction* item) { return item->text() == name; });
    return found == items.end() ? nullptr : *found;
}

void TSeriall::WakeReader()
{
    FWake.Signal();
}

void TSeriall::RequestStop()
{
    FStop = true;
    WakeReader();
}

std::unique_lock<std::mutex> TSeriall::LockHandle()
{
    {
        std::lock_guard wanted(FWantedLock);
        ++FHandleWanted;
    }
    WakeReader();
    std::unique_lock lock(FHandleLock);
    {
        std::lock_guard wanted(FWantedLock);
        if (--FHandleWanted == 0)
            FHandleUnwanted.notify_all();
    }
    return lock;
}

void TSeriall::WaitUntilHandleUnwanted()
{
    std::unique_lock wanted(FWantedLock);
    FHandleUnwanted.wait(wanted, [this] { return FHandleWanted == 0; });
}

bool TSeriall::OpenPort(const QString& name, bool report)
{
    {
        auto lock = LockHandle();
        FLastFailure = OpenListedPort(FHandle, FPorts, name.toStdString());
        ++FOpenCount;
    }
    FPortName = name;

    if (!FLastFailure) {
        emit CommandsEnabled(true);
        return true;
    }
    if (report)
        ReportFailedOpen(FWindow, name, *FLastFailure);
    emit CommandsEnabled(false);
    return false;
}

void TSeriall::ClosePort()
{
    auto lock = LockHandle();
    FHandle.Close();
    ++FOpenCount;
}

bool TSeriall::CloseLostPort(unsigned openCount)
{
    {
        auto lock = LockHandle();
        if (openCount != FOpenCount)
            return false;
    }
    ClosePort();
    FLastFailure = TOpenFailure{TOpenFailureReason::NoSuchDevice, FPortName.toStdString(), {}, EIO, {}};
    if (const TPortEntry* port = FindPort(FPorts, FPortName.toStdString()))
        FLastFailure->Device = port->Device;
    if (QAction* item = PortItem(FPortName))
        DisablePortItem(item);
    emit CommandsEnabled(false);
    return true;
}

void TSeriall::SendByte(std::uint8_t byte)
{
    unsigned openCount = 0;
    {
        auto lock = LockHandle();
        // Without an open port the commands are greyed and there is nothing to tell.
        if (!FHandle.IsOpen() || FHandle.WriteByte(byte))
            return;
        openCount = FOpenCount;
    }
    // A port that refuses a byte is as dead as one the reader finds hung up, and the
    // operator must not believe the settings or a command went out. The window hears of
    // it through the same queued signal as of the reader's, once the handler that sent
    // the byte has finished.
    HandOver(this, [this, openCount] { emit LineLost(openCount); });
}

void TSeriall::DiscardInput()
{
    auto lock = LockHandle();
    FHandle.DiscardInput();
}

void TSeriall::ResetFrame()
{
    FFrame.Reset();
    FRunBytes.clear();
}

TSeriall::TPass TSeriall::ReadPass(int waitMs, unsigned& openCount)
{
    std::size_t received = 0;
    {
        // Let the window's thread have the handle between two passes.
        WaitUntilHandleUnwanted();
        // A closed port (none yet, or the last open failed) waits for a wake-up alone.
        std::lock_guard lock(FHandleLock);
        openCount = FOpenCount;
        switch (FHandle.WaitReadable(waitMs, FWake.Native())) {
        case TWaitResult::HungUp:
            return TPass::LineFailed;
        case TWaitResult::Woken:
            FWake.Clear();
            return TPass::Woken;
        case TWaitResult::Timeout:
            return TPass::Quiet;
        case TWaitResult::Readable:
            break;
        }
        const auto waiting = FHandle.BytesWaiting();
        if (!waiting)
            return TPass::LineFailed;
        if (*waiting == 0)
            return TPass::Woken;
        const auto read = FHandle.Read(std::span(FReadBuf).first(std::min(*waiting, FReadBuf.size())));
        if (!read)
            return TPass::LineFailed;
        received = *read;
    }
    const auto chunk = std::span(FReadBuf).first(received);
    FFrame.Append(chunk);
    FRunBytes.insert(FRunBytes.end(), chunk.begin(),
                     chunk.begin() + std::ptrdiff_t(std::min(received, RunBytesKept - FRunBytes.size())));
    FReadBuf.fill(0);
    std::this_thread::sleep_for(PauseAfterChunk);
    return TPass::Received;
}

void TSeriall::ReadResults()
{
    FReadBuf.fill(0);
    auto lastByte = Clock::now();
    bool damagedReported = false;
    for (;;) {
        // The reader sleeps until bytes come or it is woken; it keeps time only while a
        // frame's worth of bytes waits to be declared damaged.
        const bool watchingQuiet = !damagedReported && FFrame.Received() >= TResultFrame::Size;
        int waitMs = -1;
        if (watchingQuiet) {
            const auto left = QuietBeforeDamaged - (Clock::now() - lastByte);
            waitMs = int(std::max<std::int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
        }
        unsigned openCount = 0;
        const TPass pass = ReadPass(waitMs, openCount);
        if (pass == TPass::LineFailed) {
            if (!FStop.load())
                HandOver(this, [this, openCount] { emit LineLost(openCount); });
            return;
        }
        if (pass == TPass::Received)
            lastByte = Clock::now();
        if (TryShowResults())
            return;
        if (FStop.load())
            return;
        if (watchingQuiet && pass == TPass::Quiet && Clock::now() - lastByte >= QuietBeforeDamaged) {
            ReportDamaged();
            damagedReported = true;
        }
    }
}

bool TSeriall::TryShowResults()
{
    auto results = FFrame.Decode();
    if (!results)
        return false;
    HandOver(this, [this, frame = Bytes(FFrame.FrameBytes()), results = std::move(*results)] {
        emit FrameArrived(frame, results);
    });
    return true;
}

void TSeriall::ReportDamaged()
{
    HandOver(this, [this, bytes = Bytes(FRunBytes), received = quint64(FFrame.Received())] {
        emit DamagedArrived(bytes, received);
    });
}
