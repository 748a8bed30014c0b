#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <vector>

#include "AppTestMain.h"
#include "ConsoleCommandLine.h"
#include "Version.h"

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void firstArgument_data();
    void firstArgument();
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();
    void helpNamesEnvironment_data();
    void helpNamesEnvironment();
    void applicationIdentity();
};

enum class TAnswer { Window, Help, Version };
Q_DECLARE_METATYPE(TAnswer)

void TestStartup::firstArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<TAnswer>("answer");

    QTest::newRow("none") << QStringList{} << TAnswer::Window;
    QTest::newRow("test") << QStringList{"test"} << TAnswer::Window;
    QTest::newRow("test, then --version") << QStringList{"test", "--version"} << TAnswer::Window;
    QTest::newRow("anything else") << QStringList{"COM1"} << TAnswer::Window;
    QTest::newRow("short help") << QStringList{"-h"} << TAnswer::Window;
    QTest::newRow("capitals") << QStringList{"--Version"} << TAnswer::Window;
    QTest::newRow("with a value") << QStringList{"--help=1"} << TAnswer::Window;
    QTest::newRow("help") << QStringList{"--help"} << TAnswer::Help;
    QTest::newRow("help, then test") << QStringList{"--help", "test"} << TAnswer::Help;
    QTest::newRow("version") << QStringList{"--version"} << TAnswer::Version;
}

void TestStartup::firstArgument()
{
    QFETCH(QStringList, arguments);
    QFETCH(TAnswer, answer);

    std::vector<QByteArray> texts{"velmora"};
    for (const auto& argument : arguments)
        texts.push_back(argument.toUtf8());
    std::vector<const char*> argv;
    for (const auto& text : texts)
        argv.push_back(text.constData());
    argv.push_back(nullptr);

    const auto text = AnswerWithoutWindow(int(texts.size()), argv.data());
    QCOMPARE(text.has_value(), answer != TAnswer::Window);
    if (answer == TAnswer::Help)
        QVERIFY(text->starts_with("Usage: velmora [test]\n"));
    if (answer == TAnswer::Version)
        QVERIFY(text->starts_with("velmora " + std::string(VelmoraVersion) + "\n"));
}

// --help and --version are answered before the application object exists: the program
// would abort if it tried to reach a display that is not there.
void TestStartup::answersWithoutDisplay_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("firstLine");

    QTest::newRow("help") << "--help" << QString("Usage: %1 [test]").arg(VELMORA_PROGRAM);
    QTest::newRow("version") << "--version" << "velmora " + QString::fromUtf8(VelmoraVersion);
}

void TestStartup::answersWithoutDisplay()
{
    QFETCH(QString, argument);
    QFETCH(QString, firstLine);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(VELMORA_PROGRAM, {argument});
    QVERIFY(program.waitForFinished(10'000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QString(program.readAllStandardOutput()).section('\n', 0, 0), firstLine);
    QCOMPARE(program.readAllStandardError(), QByteArray());
}

// Whoever reads only --help learns every variable the manual page describes: the rows come
// from the page's ENVIRONMENT section, so a variable documented there alone fails.
void TestStartup::helpNamesEnvironment_data()
{
    QTest::addColumn<QString>("name");

    QFile page(QFINDTESTDATA("../../packaging/velmora.1.in"));
    QVERIFY2(page.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(page.fileName()));
    const QStringList lines = QString::fromUtf8(page.readAll()).split('\n');
    const qsizetype section = lines.indexOf(".SH ENVIRONMENT");
    QVERIFY(section >= 0);
    for (qsizetype k = section + 1; k + 1 < lines.size() && !lines[k].startsWith(".SH "); ++k) {
        if (lines[k] == ".TP" && lines[k + 1].startsWith(".B "))
            QTest::newRow(qPrintable(lines[k + 1].mid(3))) << lines[k + 1].mid(3);
    }
}

void TestStartup::helpNamesEnvironment()
{
    QFETCH(QString, name);

    const char* const argv[] = {"velmora", "--help", nullptr};
    const auto text = AnswerWithoutWindow(2, argv);
    QVERIFY(text.has_value());
    QVERIFY2(QString::fromStdString(*text).contains("\n  " + name + "  "), qPrintable(name));
}

// The window shows the menu entry's icon, and Wayland docks find the entry by its name.
void TestStartup::applicationIdentity()
{
    const QIcon icon = QApplication::windowIcon();
    QCOMPARE(icon.availableSizes(), (QList<QSize>{{48, 48}, {256, 256}}));
    QVERIFY(!icon.pixmap(48).toImage().isNull());
    QCOMPARE(QGuiApplication::desktopFileName(), QString("velmora"));
}

VELMORA_APP_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
