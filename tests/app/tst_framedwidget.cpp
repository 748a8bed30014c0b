// Panels and group boxes leave their drawing out when only their inside is repainted.
// That is right only while nothing of theirs is drawn inside the contents rectangle, and
// what the screen shows after partial repaints must always be what a full paint shows.

#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <memory>

#include "AppTestMain.h"
#include "FramedWidget.h"

namespace {

// Any kind other than "group" gives a panel, and a panel has no use for the caption. With a parent
// given, the caller must release the pointer, or parent and pointer would both own the widget.
std::unique_ptr<QWidget> MakeFramed(const QString& kind, const QString& caption, QWidget* parent = nullptr)
{
    if (kind == "group")
        return std::make_unique<TFramedWidget<QGroupBox>>(caption, parent);
    auto panel = std::make_unique<TFramedWidget<QFrame>>(parent);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel->setLineWidth(1);
    return panel;
}

}  // namespace

class TestFramedWidget : public QObject {
    Q_OBJECT

private slots:
    void nothingDrawnInside_data();
    void nothingDrawnInside();
    void partialRepaintShowsWhatAFullPaintShows_data();
    void partialRepaintShowsWhatAFullPaintShows();
};

void TestFramedWidget::nothingDrawnInside_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("group Wyniki") << "group" << "Wyniki" << QSize(217, 92) << true;
    QTest::newRow("group disabled") << "group" << "Wyniki" << QSize(217, 92) << false;
    QTest::newRow("group, long caption") << "group" << "Ilość bodźców dla PR 1 i PR 2" << QSize(169, 89) << true;
    QTest::newRow("group without caption") << "group" << "" << QSize(105, 57) << true;
    QTest::newRow("page panel") << "panel" << "" << QSize(601, 393) << true;
}

void TestFramedWidget::nothingDrawnInside()
{
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QSize, size);
    QFETCH(bool, enabled);

    const auto framed = MakeFramed(kind, caption);
    framed->resize(size);
    framed->setEnabled(enabled);
    // The image starts transparent, so a pixel with any alpha afterwards is one the widget drew
    // itself.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Empty flags replace the default ones, which would also paint the window background and the
    // children and so mark pixels inside the contents as drawn.
    framed->render(&image, {}, {}, QWidget::RenderFlags());  // its own drawing only

    const QRect inside = framed->contentsRect();
    QVERIFY(inside.width() > 0 && inside.height() > 0);
    int drawnOutside = 0;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x) {
            const bool drawn = qAlpha(image.pixel(x, y)) != 0;
            if (drawn && inside.contains(x, y))
                QFAIL(qPrintable(QString("drawn inside the contents at %1,%2").arg(x).arg(y)));
            drawnOutside += drawn;
        }
    // The bound is the number of pixels on the outermost border: 217 by 92 gives 2 * 309 - 4 =
    // 614, the four corners being counted once. Without it a widget that draws nothing at all
    // would pass.
    QVERIFY(drawnOutside >= 2 * (size.width() + size.height()) - 4);  // the frame is there
}

void TestFramedWidget::partialRepaintShowsWhatAFullPaintShows_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("exposed");  // in the framed widget's coordinates; empty: the label blinks

    for (const QString kind : {"group", "panel"}) {
        // Starts a row with its kind already streamed in, so the lines below add just the
        // rectangle. The kind in the name keeps the two sets of rows apart.
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(kind + ": " + name)) << kind;
        };
        row("a label inside blinks") << QRect();
        row("inside") << QRect(20, 30, 100, 30);
        row("across the left edge") << QRect(0, 40, 12, 12);
        row("across the bottom edge") << QRect(60, 84, 40, 8);
        // Starts at x 1, so column 0 of the frame stays outside the exposed part.
        row("next to the left edge") << QRect(1, 40, 4, 4);
        // Covers y 88 to 90 and stops one row short of the widget's last row, 91.
        row("next to the bottom edge") << QRect(60, 88, 4, 3);
        row("the top edge") << QRect(10, 0, 30, 10);
        row("the whole widget") << QRect(0, 0, 217, 92);
    }
}

void TestFramedWidget::partialRepaintShowsWhatAFullPaintShows()
{
    QFETCH(QString, kind);
    QFETCH(QRect, exposed);

    QWidget window;
    window.resize(260, 140);
    // The window deletes its child when it goes out of scope, so the smart pointer gives up
    // ownership here.
    QWidget* framed = MakeFramed(kind, "Wyniki", &window).release();
    framed->setGeometry(20, 20, 217, 92);
    auto* label = new QLabel("OCZEKIWANIE", framed);
    label->move(51, 24);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // With the label the three rounds hide, show and hide it again, so both uncovering and
    // covering are compared.
    for (int i = 0; i < 3; ++i) {
        if (exposed.isEmpty())
            label->setVisible(!label->isVisible());
        else
            framed->update(exposed);
        // update() and setVisible() merely schedule the repaint; the event loop must run before
        // the screen is read.
        QTest::qWait(20);
        // This reads the pixels the partial repaints left on the screen, while grab() below has
        // the whole window paint itself afresh.
        const QImage onScreen = window.screen()->grabWindow(window.winId()).toImage();
        const QImage fullPaint = window.grab().toImage();
        // Both images go to one format without alpha, so just the visible colours are compared.
        QCOMPARE(onScreen.convertToFormat(QImage::Format_RGB32), fullPaint.convertToFormat(QImage::Format_RGB32));
    }
}

VELMORA_APP_TEST_MAIN(TestFramedWidget)
#include "tst_framedwidget.moc"
