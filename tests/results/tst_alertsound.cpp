#include <QTest>
#include <atomic>

#include "AlertSound.h"
#include "TestPatience.h"

// The end-of-run alert falls back to the bell where no sound can be played, and never
// holds up its caller.
class TestAlertSound : public QObject {
    Q_OBJECT

private slots:
    void fallsBackWithoutSound_data();
    void fallsBackWithoutSound();
};

void TestAlertSound::fallsBackWithoutSound_data()
{
    QTest::addColumn<QByteArray>("driver");
    QTest::newRow("no such driver") << QByteArray("no-such-driver");
    // ALSA without a sound card, as on a server or in a container.
    QTest::newRow("ALSA, no device") << QByteArray("alsa");
}

void TestAlertSound::fallsBackWithoutSound()
{
    QFETCH(QByteArray, driver);
    qputenv("CANBERRA_DRIVER", driver);
    qputenv("CANBERRA_DEVICE", "no-such-device");
    std::atomic<int> bells{0};
    {
        TAlertSound alert([&] { ++bells; });
        alert.Play();
        alert.Play();
        QTRY_COMPARE_WITH_TIMEOUT(bells.load(), 2, Patience);
    }
    qunsetenv("CANBERRA_DRIVER");
    qunsetenv("CANBERRA_DEVICE");
}

QTEST_GUILESS_MAIN(TestAlertSound)
#include "tst_alertsound.moc"
