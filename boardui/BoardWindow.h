#pragma once

#include <QWidget>
#include <chrono>
#include <map>
#include <memory>

#include "BoardNews.h"
#include "BoardTiming.h"
#include "StationState.h"
#include "StationView.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QTimer;
class TBoardFeed;
class TStationTile;

// "Pracownia": the laboratory at a glance, a tile per station with what it is doing now
// and for how long, its operator, the subject's code (hidden unless "Pokaż kody
// badanych" is checked: a wall display is seen by subjects too) and its last result.
// The feed tells it of every change as it happens; the times tick by themselves, on the
// server's clock. A station without a heartbeat for longer than silence is told as
// "brak kontaktu". F11 switches full screen.
class TBoardWindow : public QWidget {
    Q_OBJECT

public:
    // uri: the laboratory database's address; empty when none is set.
    explicit TBoardWindow(const QString& uri, std::chrono::milliseconds silence = DefaultSilence,
                          const TBoardTiming& timing = {}, QWidget* parent = nullptr);
    ~TBoardWindow() override;

    const QString& Uri() const { return FUri; }
    // The station's tile; null when the board has none.
    TStationTile* Tile(const QString& station) const;
    int TileCount() const { return int(FTiles.size()); }

    QCheckBox* PokazKody;
    // Why the board does not follow the database now; hidden while it does.
    QLabel* Problem;

signals:
    // The tiles show what the database told last.
    void Updated();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Take(const TBoardNews& news);
    // The views again, at the server's time now: every station's, or one's.
    void Refresh();
    void Refresh(const TStationRow& row);
    void Arrange();
    QDateTime ServerNow() const;

    const QString FUri;
    const std::chrono::milliseconds FSilence;
    QWidget* FTilesArea;
    QGridLayout* FGrid;
    QTimer* FTick;
    std::map<QString, TStationRow> FRows;
    std::map<QString, TStationTile*> FTiles;
    // The server's clock less this computer's, from the last reading.
    qint64 FClockOffsetMs = 0;
    // The feed follows the database now.
    bool FCurrent = false;
    int FColumns = 0;
    // Declared last: its thread ends first, before what it reports to.
    std::unique_ptr<TBoardFeed> FFeed;
};
