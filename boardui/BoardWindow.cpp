/*
 * Keeps the latest row of each station with a tile for it, and redraws the tiles on news from the
 * feed and on a one-second timer. Take merges the news into FRows, rebuilds the tiles if the set
 * of stations changed, and has Refresh turn rows into views at the estimated server time. A row
 * must have its tile before it is refreshed, because the lookup uses at(), which throws for a
 * missing key.
 */
#include "BoardWindow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "Application.h"
#include "BoardFeed.h"
#include "HelpSection.h"
#include "StationTile.h"

namespace {

constexpr int TickMs = 1000;
constexpr int TileSpacing = 12;

}  // namespace

TBoardWindow::TBoardWindow(const QString& uri, std::chrono::milliseconds silence, const TBoardTiming& timing,
                           QWidget* parent)
    : QWidget(parent, Qt::Window), FUri(uri), FSilence(silence), FTick(new QTimer(this))
{
    setObjectName("BoardWindow");
    setWindowTitle("Pracownia");
    SetHelpSection(this, "pracownia");
    resize(1100, 700);

    auto* title = new QLabel("Pracownia", this);
    QFont titleFont = title->font();
    titleFont.setPointSize(20);
    titleFont.setBold(true);
    title->setFont(titleFont);
    PokazKody = new QCheckBox("Pokaż kody badanych", this);
    PokazKody->setObjectName("PokazKody");
    QFont switchFont = PokazKody->font();
    switchFont.setPointSize(12);
    PokazKody->setFont(switchFont);
    Problem = new QLabel(this);
    Problem->setObjectName("Problem");
    Problem->setWordWrap(true);
    Problem->setStyleSheet("color: darkred");
    QFont problemFont = Problem->font();
    problemFont.setPointSize(14);
    Problem->setFont(problemFont);
    Problem->hide();

    FTilesArea = new QWidget(this);
    FGrid = new QGridLayout(FTilesArea);
    FGrid->setSpacing(TileSpacing);
    // Keeps the tiles packed in the top left corner instead of spread over a wide window.
    FGrid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(FTilesArea);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);

    auto* top = new QHBoxLayout;
    top->addWidget(title);
    top->addStretch(1);
    top->addWidget(PokazKody);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Problem);
    layout->addWidget(scroll, 1);

    connect(PokazKody, &QCheckBox::toggled, this, [this] { Refresh(); });
    FTick->setInterval(TickMs);
    connect(FTick, &QTimer::timeout, this, [this] { Refresh(); });
    FTick->start();

    if (uri.trimmed().isEmpty()) {
        Problem->setText(
            "Adres bazy laboratorium nie jest ustawiony: ustaw go w oknie „Baza laboratorium…” "
            "albo podaj go tablicy: velmora --board postgresql://użytkownik@serwer/baza.");
        Problem->show();
        // Without an address there is no feed; the timer goes on over an empty FRows, which does
        // nothing.
        return;
    }
    // Made after the widgets, since Take writes to Problem and builds tiles inside FTilesArea.
    FFeed = std::make_unique<TBoardFeed>(
        uri, this, [this](const TBoardNews& news) { TApplication::Guarded([&] { Take(news); }); }, timing);
}

// Defined here because the header only declares TBoardFeed, and unique_ptr needs the complete type
// to delete it.
TBoardWindow::~TBoardWindow() = default;

TStationTile* TBoardWindow::Tile(const QString& station) const
{
    const auto found = FTiles.find(station);
    return found == FTiles.end() ? nullptr : found->second;
}

QDateTime TBoardWindow::ServerNow() const
{
    return QDateTime::currentDateTimeUtc().addMSecs(FClockOffsetMs);
}

void TBoardWindow::Take(const TBoardNews& news)
{
    if (!news.Problem.isEmpty()) {
        // What the tiles show may be old: they stay, washed out, until the database is back.
        Problem->setText("Brak połączenia z bazą laboratorium: " + news.Problem +
                         ". Tablica połączy się ponownie sama.");
        Problem->show();
        // Set before Refresh, which hands it to every tile and so washes them out.
        FCurrent = false;
        Refresh();
        return;
    }
    Problem->hide();
    FCurrent = true;
    // Measured again with each good reading, before any view is made from it. A server 3 s ahead
    // gives +3000, which ServerNow adds to this computer's time.
    FClockOffsetMs = QDateTime::currentDateTimeUtc().msecsTo(news.ServerNow);
    // A whole reading replaces all rows, so a station missing from it disappears; otherwise the
    // rows are laid over those already kept.
    if (news.Whole)
        FRows.clear();
    for (const TStationRow& row : news.Rows)
        FRows[row.Station] = row;
    for (const QString& station : news.Removed)
        FRows.erase(station);
    // Keys in a map are unique, so equal sizes and a tile for every row prove that both maps hold
    // the same stations.
    const bool sameStations = FRows.size() == FTiles.size() &&
                              std::all_of(FRows.begin(), FRows.end(),
                                          [this](const auto& row) { return FTiles.count(row.first) > 0; });
    if (!sameStations) {
        // Deleting a tile also takes it out of its parent and the grid. The map holds plain
        // pointers, so it is cleared before anything can look one up.
        for (auto& [station, tile] : FTiles)
            delete tile;
        FTiles.clear();
        for (const auto& [station, row] : FRows)
            FTiles[station] = new TStationTile(FTilesArea);
        // Arrange never settles on fewer than one column, so 0 makes it place the new tiles even
        // when the window's width is unchanged.
        FColumns = 0;
        Arrange();
        Refresh();
    } else {
        // The others tick with the next second.
        for (const TStationRow& row : news.Rows)
            Refresh(row);
    }
    emit Updated();
}

void TBoardWindow::Refresh()
{
    for (const auto& [station, row] : FRows)
        Refresh(row);
}

void TBoardWindow::Refresh(const TStationRow& row)
{
    FTiles.at(row.Station)->Show(row, ViewOf(row, ServerNow(), FSilence), PokazKody->isChecked(), FCurrent);
}

void TBoardWindow::Arrange()
{
    const int tileWidth = TStationTile::Width + TileSpacing;
    // A tile takes 340 + 12 = 352 pixels, so a width of 1100 gives (1100 - 24) / 352 = 3 columns.
    // The minimum of 1 also keeps the divisions by columns below valid in a narrow window.
    const int columns = std::max(1, (width() - 2 * TileSpacing) / tileWidth);
    if (columns == FColumns)
        return;
    FColumns = columns;
    for (auto& [station, tile] : FTiles)
        FGrid->removeWidget(tile);
    int place = 0;
    for (auto& [station, tile] : FTiles) {
        // Tiles follow the map's order, by station name. With 3 columns, place 4 falls in row 1,
        // column 1, both counted from 0.
        FGrid->addWidget(tile, place / columns, place % columns);
        tile->show();
        ++place;
    }
}

void TBoardWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Arrange();
}

void TBoardWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F11) {
        // Flips the full screen bit alone, so a maximized window is still maximized on return.
        setWindowState(windowState() ^ Qt::WindowFullScreen);
        return;
    }
    QWidget::keyPressEvent(event);
}
