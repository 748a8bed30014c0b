/*
 * Checks what the program does with its command line, and the name and icon it goes by. Some tests
 * call AnswerWithoutWindow in this process and look at the text it returns; others start the built
 * program, VELMORA_PROGRAM, and judge its exit code, stdout and stderr. The norm import test
 * passes one temporary home through a chain of runs, so later runs depend on what earlier ones
 * stored and their order matters. The rows of the help test are read from the manual page
 * template, which ties the help text to that page.
 */
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

#include "AppTestMain.h"
#include "ConsoleCommandLine.h"
#include "TestPatience.h"
#include "Version.h"

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void firstArgument_data();
    void firstArgument();
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();
    void importsNormsWithoutDisplay();
    void helpNamesEnvironment_data();
    void helpNamesEnvironment();
    void applicationIdentity();
};

// Window stands for an empty result from AnswerWithoutWindow: there is no text to print and the
// program goes on to its window.
enum class TAnswer { Window, Help, Version };
// QTest keeps column values in QVariant, so the enum must be declared as a metatype before
// addColumn and QFETCH use it.
Q_DECLARE_METATYPE(TAnswer)

void TestStartup::firstArgument_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<TAnswer>("answer");

    // Only the first argument decides, and it must match exactly. "test" followed by "--version"
    // still opens the window, and "-h", "--Version" and "--help=1" are not taken for the options
    // they resemble.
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

    // Owns the bytes that argv points into, so it has to live until the call has returned. The
    // first element is the program name, as in main.
    std::vector<QByteArray> texts{"velmora"};
    for (const auto& argument : arguments)
        texts.push_back(argument.toUtf8());
    std::vector<const char*> argv;
    for (const auto& text : texts)
        argv.push_back(text.constData());
    // Closes the array as main's argv is closed, but is not counted: for "test", "--version" the
    // count passed is 3 while argv holds 4 pointers.
    argv.push_back(nullptr);

    const auto text = AnswerWithoutWindow(int(texts.size()), argv.data());
    // QCOMPARE leaves the function on a mismatch, so the Help and Version branches below
    // dereference text only when it holds a value.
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

    // The usage line repeats the name the program was started by, here VELMORA_PROGRAM, whereas
    // firstArgument passes plain "velmora". The version line begins with the fixed word in both
    // tests.
    QTest::newRow("help") << "--help" << QString("Usage: %1 [test]").arg(VELMORA_PROGRAM);
    QTest::newRow("version") << "--version" << "velmora " + QString::fromUtf8(VelmoraVersion);
}

void TestStartup::answersWithoutDisplay()
{
    QFETCH(QString, argument);
    QFETCH(QString, firstLine);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With both display variables gone and xcb forced, creating the application object would fail.
    // A platform inherited from the test run, such as offscreen, starts without a display and
    // would let the test pass for the wrong reason.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(VELMORA_PROGRAM, {argument});
    // False if the program did not start or is still running after Patience; the checks below need
    // a finished process.
    QVERIFY(program.waitForFinished(Patience));
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(QString(program.readAllStandardOutput()).section('\n', 0, 0), firstLine);
    QCOMPARE(program.readAllStandardError(), QByteArray());
}

// An administrator's script deploys norms to a station without a display: the file's
// sets go into the journal and become the station's norms where it has chosen none; a
// file with errors imports nothing and names every bad line on stderr.
void TestStartup::importsNormsWithoutDisplay()
{
    // Holds the journal and settings of all runs below, so the user's own stay untouched; the
    // directory is removed when the test ends.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    environment.insert("XDG_DATA_HOME", home.filePath("data"));
    environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
    const QString preferences = home.filePath("config/Velmora/preferencje.ini");
    {
        // The block closes before the first run because QSettings writes its pending values to the
        // file at the latest when destroyed. This entry plays the choice the station has already
        // made, which the import must respect.
        QSettings chosen(preferences, QSettings::IniFormat);
        chosen.setValue("Normy/PR1-49-30", "pracownia");
    }
    // Runs the program to its end in the shared environment and returns exit code, stdout and
    // stderr. Both streams are decoded as UTF-8 because the messages carry Polish letters.
    const auto run = [&](const QStringList& arguments) {
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(VELMORA_PROGRAM, arguments);
        program.waitForFinished(Patience);
        return std::tuple{program.exitCode(), QString::fromUtf8(program.readAllStandardOutput()),
                          QString::fromUtf8(program.readAllStandardError())};
    };
    const QString excel = QFINDTESTDATA("../assessment/data/normy-excel-windows-1250.csv");

    // stderr is compared before the exit code, so a failed import shows its own messages in the
    // test report.
    auto [code, out, errors] = run({"--import-norms", excel});
    QCOMPARE(errors, QString());
    QCOMPARE(code, 0);
    QVERIFY2(out.contains("Windows-1250, separator „;”, wierszy z normami: 25.\n"
                          "Zaimportowano normę „Kierowcy kat. C – Łódź 2019” w wersji 1 (wierszy: 25; PR 1 – "
                          "wszystkie; PR 2 – wszystkie).\n"
                          "Stacja ocenia nią teraz badania: PR 1, 49 bodźców, tempo 50"),
             qPrintable(out));
    {
        // A new QSettings object reads the file as the program left it. PR1-49-30 keeps
        // "pracownia", while PR2-98, which had no choice, now holds "norma:" followed by the
        // norm's name.
        const QSettings kept(preferences, QSettings::IniFormat);
        QCOMPARE(kept.value("Normy/PR1-49-30").toString(), QString("pracownia"));
        QCOMPARE(kept.value("Normy/PR2-98").toString(), QString("norma:Kierowcy kat. C – Łódź 2019"));
    }
    // The same file again makes version 2 of the norm instead of replacing version 1.
    std::tie(code, out, errors) = run({"--import-norms", excel});
    QCOMPARE(code, 0);
    QVERIFY2(out.contains("w wersji 2 (wierszy: 25; PR 1 – wszystkie; PR 2 – wszystkie). Wcześniejsze wersje "
                          "zostają, a badania nimi ocenione nadal na nie wskazują.\n"),
             qPrintable(out));
    // The first import already filled the open choices, so the second has none to take over and
    // must not announce any.
    QVERIFY2(!out.contains("Stacja ocenia"), qPrintable(out));

    // Tables per age band and sex, each group named.
    std::tie(code, out, errors) =
        run({"--import-norms", QFINDTESTDATA("../assessment/data/normy-wiek-plec-excel-windows-1250.csv")});
    QCOMPARE(errors, QString());
    QCOMPARE(code, 0);
    QVERIFY2(out.contains("Zaimportowano normę „Kierowcy – normy wg wieku i płci 2024” w wersji 1 (wierszy: 22; PR 1 – "
                          "wszystkie; grupy badanych: 18–24 lata, M; 18–24 lata, K; 55–64 lata, M; 55–64 lata, K; od "
                          "65 lat, K).\n"),
             qPrintable(out));

    QFile broken(home.filePath("zle.csv"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("norma;program;miara;od;do;sten;wiek_od;wiek_do\r\nA;4;czas;0;1;5;;\r\nA;1;czas;2;1;5;;\r\n"
                 "A;2;czas;0;1;5;18;30\r\nA;2;czas;0;1;5;25;34\r\n");
    // Closing flushes the buffered text, so the program started next reads the whole file.
    broken.close();
    std::tie(code, out, errors) = run({"--import-norms", broken.fileName()});
    // A file that cannot be imported gives exit code 1 and leaves stdout empty; a missing file
    // name, tested last, gives 2 and the usage text on stderr.
    QCOMPARE(code, 1);
    QCOMPARE(out, QString());
    QCOMPARE(errors, QString("velmora: nie zaimportowano norm z pliku %1:\nwiersz 2: nieznany program 4 (dozwolone: 1, "
                             "2, 3)\nwiersz 3: od (2) jest większe niż do (1)\nwiersz 5: tabela dla „25–34 lata” i "
                             "tabela dla „18–30 lat” z wiersza 4 obejmują tych samych badanych (ta sama norma, "
                             "program, bodźce, tempo i miara): nie wiadomo, według której oceniać; popraw przedziały "
                             "wieku, płeć albo grupę\n")
                         .arg(broken.fileName()));
    std::tie(code, out, errors) = run({"--import-norms", home.filePath("brak.csv")});
    QCOMPARE(code, 1);
    QVERIFY2(errors.endsWith(":\nnie ma takiego pliku\n"), qPrintable(errors));
    std::tie(code, out, errors) = run({"--import-norms"});
    QCOMPARE(code, 2);
    QVERIFY2(errors.startsWith("Usage: "), qPrintable(errors));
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
    // Stops at the next section heading; the test on k + 1 keeps the look at the following line
    // inside the list. A ".TP" line followed by ".B NAME" gives the row "NAME", since mid(3) drops
    // the three characters ".B ".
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
    // The line break and blanks around the name demand an entry of its own in the list, so a
    // mention inside a sentence or a longer name does not count.
    QVERIFY2(QString::fromStdString(*text).contains("\n  " + name + "  "), qPrintable(name));
}

// The window shows the menu entry's icon, and Wayland docks find the entry by its name.
void TestStartup::applicationIdentity()
{
    const QIcon icon = QApplication::windowIcon();
    QCOMPARE(icon.availableSizes(), (QList<QSize>{{48, 48}, {256, 256}}));
    // A size can be listed for an icon file whose picture does not load, so the pixels are asked
    // for as well.
    QVERIFY(!icon.pixmap(48).toImage().isNull());
    QCOMPARE(QGuiApplication::desktopFileName(), QString("velmora"));
}

VELMORA_APP_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
