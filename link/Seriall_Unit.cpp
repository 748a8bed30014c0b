#include "Seriall_Unit.h"

#include <QAction>
#include <QActionGroup>
#include <QMessageBox>
#include <QMetaObject>
#include <QRegularExpression>
#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

#include "Application.h"
#include "ListedPort.h"
#include "SettingsFile.h"
#include "UnitForm.h"

namespace {

// A waiting reader costs a wake-up per pass; NOWY and a change of port wake it at once,
// so the wait can be long.
constexpr int ReadWaitMs = 100;
constexpr auto PauseAfterChunk = std::chrono::milliseconds(2);

// "COM" and a number: the names that become port items. Others (LPT1, com5, COMx)
// are no COM ports.
std::optional<int> ComNumber(const QString& name)
{
    static const QRegularExpression com("^COM([0-9]{1,6})$");
    const auto match = com.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1).toInt();
}

QString ToolTip(const TPortEntry& port)
{
    QString tip = QString::fromStdString(port.Device);
    if (!port.ById.empty())
        tip += "\n" + QString::fromStdString(port.ById);
    return tip;
}

void EnableCommands(bool enabled)
{
    for (QWidget* button : {Form1->ButtonPrzeslij, Form1->ButtonStart, Form1->NOWY})
        button->setEnabled(enabled);
}

void ReportFailedOpen(const QString& name, const TOpenFailure& failure)
{
    QMessageBox box(QMessageBox::NoIcon, "Błąd otawric portu COM",
                    "Błąd otwarcia portu: " + name + "\n\r" + "Port może być nieprawidłowo zainstalowany lub" + "\n\r" +
                        "jest on używany w innym procesie",
                    QMessageBox::Ok, Form1);
    box.setDetailedText(QString::fromStdString(OpenFailureText(failure)));
    box.exec();
}

}  // namespace

TSeriall::TSeriall() : FWake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    FFrame.Reset();
}

TSeriall::~TSeriall()
{
    if (FWake >= 0)
        close(FWake);
    try {
        WriteSavedPortName(SettingsFilePath(), FPortName);
    } catch (const std::exception& error) {
        TApplication::ReportError(QString::fromUtf8(error.what()));
    }
}

void TSeriall::LoadPorts()
{
    QMenu* item1 = Form1->Item1;
    item1->setToolTipsVisible(true);
    FPortItems = new QActionGroup(Form1);
    FPortItems->setExclusive(true);

    FPorts = SystemPorts();
    for (const TPortEntry& port : FPorts) {
        const QString name = QString::fromStdString(port.Name);
        const auto number = ComNumber(name);
        if (!number)
            continue;
        if (FPortName.isEmpty())
            FPortName = name;
        auto* item = new QAction(name, Form1);
        item->setCheckable(true);
        item->setData(*number);  // the item's Tag
        item->setToolTip(ToolTip(port));
        FPortItems->addAction(item);
        item1->addAction(item);
        QObject::connect(item, &QAction::triggered, Form1,
                         [item] { TApplication::Guarded([item] { Form1->PortItemClick(item); }); });
    }

    const std::optional<QString> saved = ReadSavedPortName(SettingsFilePath());

    const QList<QAction*> items = item1->actions();
    for (qsizetype k = 1; k <= items.size(); ++k) {
        QAction* item = items[k - 1];
        if (item->text() != QString("COM%1").arg(k))
            continue;
        FPortName = item->text();
        if (!OpenPort(FPortName, false))
            item->setEnabled(false);
    }

    if (!saved)
        return;
    const bool opened = OpenPort(*saved, false);
    if (QAction* item = PortItem(*saved)) {
        item->setChecked(opened);
        item->setEnabled(opened);
    }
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
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(FWake, &one, sizeof one);
}

void TSeriall::RequestStop()
{
    FStop = true;
    WakeReader();
}

std::unique_lock<std::mutex> TSeriall::LockHandle()
{
    ++FHandleWanted;
    WakeReader();
    std::unique_lock lock(FHandleLock);
    --FHandleWanted;
    return lock;
}

bool TSeriall::OpenPort(const QString& name, bool report)
{
    std::optional<TOpenFailure> failure;
    {
        auto lock = LockHandle();
        failure = OpenListedPort(FHandle, FPorts, name.toStdString());
    }
    FPortName = name;

    if (!failure) {
        EnableCommands(true);
        return true;
    }
    if (report)
        ReportFailedOpen(name, *failure);
    EnableCommands(false);
    return false;
}

void TSeriall::SendByte(std::uint8_t byte)
{
    auto lock = LockHandle();
    FHandle.WriteByte(byte);
}

void TSeriall::ResetFrame()
{
    FFrame.Reset();
}

TSeriall::TPass TSeriall::ReadPass()
{
    std::size_t received = 0;
    {
        // Let the window's thread have the handle between two passes.
        while (FHandleWanted.load() > 0)
            std::this_thread::yield();
        // A closed port (none yet, or the last open failed) waits the whole time too.
        std::lock_guard lock(FHandleLock);
        switch (FHandle.WaitReadable(ReadWaitMs, FWake)) {
        case TWaitResult::HungUp:
            return TPass::LineFailed;
        case TWaitResult::Woken: {
            std::uint64_t count = 0;
            [[maybe_unused]] const auto drained = read(FWake, &count, sizeof count);
            return TPass::Continue;
        }
        case TWaitResult::Timeout:
            return TPass::Continue;
        case TWaitResult::Readable:
            break;
        }
        const auto waiting = FHandle.BytesWaiting();
        if (!waiting)
            return TPass::LineFailed;
        if (*waiting == 0)
            return TPass::Continue;
        const auto read = FHandle.Read(std::span(FReadBuf).first(std::min(*waiting, FReadBuf.size())));
        if (!read)
            return TPass::LineFailed;
        received = *read;
    }
    FFrame.Append(std::span(FReadBuf).first(received));
    FReadBuf.fill(0);
    std::this_thread::sleep_for(PauseAfterChunk);
    return TPass::Continue;
}

void TSeriall::ReadResults()
{
    FReadBuf.fill(0);
    for (;;) {
        if (ReadPass() == TPass::LineFailed)
            return;
        if (TryShowResults())
            return;
        if (FStop.load())
            return;
    }
}

bool TSeriall::TryShowResults()
{
    auto results = FFrame.Decode();
    if (!results)
        return false;
    QMetaObject::invokeMethod(
        Form1, [results = std::move(*results)] { Form1->ShowResults(results); }, Qt::QueuedConnection);
    return true;
}
