/*
 * Tests the simulator's command line and then the built program itself. The parsing tests call
 * ParseArguments directly and compare the options or the error text. The program tests start the
 * executable with QProcess: one checks exit codes and output, the other plays the console on the
 * announced port, sends commands, decodes the frames and finally stops the program. Waits for the
 * process and the port are bounded by Patience, so a silent program fails a test instead of
 * blocking it.
 */
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include "CommandLine.h"
#include "Protocol.h"
#include "PtyRig.h"
#include "TestPatience.h"
#include "Version.h"

Q_DECLARE_METATYPE(TFaults)

class TestSimProgram : public QObject {
    Q_OBJECT

private slots:
    void parseArguments_data();
    void parseArguments();
    void anticipationsAreCounted();
    void badArguments_data();
    void badArguments();
    void programExitCodes_data();
    void programExitCodes();
    void programServesAcrossReopenedPort();
};

// The views point into texts, so they are made only when that vector is complete; growing it could
// move the strings they refer to.
static TCommandLine Parse(const QStringList& arguments)
{
    std::vector<std::string> texts;
    for (const auto& argument : arguments)
        texts.push_back(argument.toStdString());
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    return ParseArguments(views);
}

// The faults are named by pointers to members, so a table row can set one or two of them; a null
// second leaves only the first set.
static TFaults Faults(bool TFaults::*first, bool TFaults::*second = nullptr)
{
    TFaults faults;
    faults.*first = true;
    if (second)
        faults.*second = true;
    return faults;
}

void TestSimProgram::parseArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<qint64>("seed");  // -1: from the clock
    QTest::addColumn<double>("speedUp");
    QTest::addColumn<TFaults>("faults");
    QTest::addColumn<bool>("help");

    QTest::newRow("nothing") << QStringList{} << qint64(-1) << 1.0 << TFaults{} << false;
    QTest::newRow("seed and speed-up") << QStringList{"--seed", "42", "--speed-up", "10"} << qint64(42) << 10.0
                                       << TFaults{} << false;
    QTest::newRow("with equals signs") << QStringList{"--seed=7", "--speed-up=0.5"} << qint64(7) << 0.5 << TFaults{}
                                       << false;
    // Zero is a value of its own, meaning no waiting at all. It is accepted although the larger
    // 0.001 is refused as too slow in badArguments_data.
    QTest::newRow("as fast as possible") << QStringList{"--speed-up", "0"} << qint64(-1) << 0.0 << TFaults{} << false;
    QTest::newRow("help") << QStringList{"--help"} << qint64(-1) << 1.0 << TFaults{} << true;
    QTest::newRow("stray byte") << QStringList{"--stray-byte"} << qint64(-1) << 1.0 << Faults(&TFaults::StrayByte)
                                << false;
    QTest::newRow("broken marker and hang-up")
        << QStringList{"--broken-marker", "--hang-up"} << qint64(-1) << 1.0
        << Faults(&TFaults::BrokenMarker, &TFaults::HangUp) << false;
    QTest::newRow("count and no answer") << QStringList{"--count-above-98", "--no-answer"} << qint64(-1) << 1.0
                                         << Faults(&TFaults::CountAbove98, &TFaults::NoAnswer) << false;
    // 0 is a seed like any other and must not be taken for a missing one.
    QTest::newRow("chunks and flood") << QStringList{"--random-chunks", "--garbage-flood", "--seed", "0"} << qint64(0)
                                      << 1.0 << Faults(&TFaults::RandomChunks, &TFaults::GarbageFlood) << false;
}

void TestSimProgram::parseArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(qint64, seed);
    QFETCH(double, speedUp);
    QFETCH(TFaults, faults);
    QFETCH(bool, help);

    const auto commandLine = Parse(arguments);
    // The option is an unsigned number or nothing, so the table can use a negative value for
    // nothing.
    QCOMPARE(commandLine.Options.Seed, seed < 0 ? std::nullopt : std::optional(std::uint64_t(seed)));
    QCOMPARE(commandLine.Options.SpeedUp, speedUp);
    QCOMPARE(commandLine.Options.Faults, faults);
    QCOMPARE(commandLine.ShowHelp, help);
}

void TestSimProgram::anticipationsAreCounted()
{
    QCOMPARE(Parse({}).Options.Anticipations, 0);
    QCOMPARE(Parse({"--anticipations", "3"}).Options.Anticipations, 3);
    // A value may follow as the next argument or after an equals sign. 98 is the largest number
    // accepted; 99 is refused in badArguments_data.
    QCOMPARE(Parse({"--anticipations=98"}).Options.Anticipations, 98);
}

void TestSimProgram::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");

    // Each message is looked for inside the error text, so the words around it are free to change.
    QTest::newRow("unknown") << QStringList{"--turbo"} << "unknown argument '--turbo'";
    QTest::newRow("not an option") << QStringList{"COM1"} << "unknown argument 'COM1'";
    QTest::newRow("seed without value") << QStringList{"--seed"} << "--seed wants a value";
    QTest::newRow("negative seed") << QStringList{"--seed", "-1"} << "--seed wants a whole number";
    QTest::newRow("seed with letters") << QStringList{"--seed", "12ab"} << "--seed wants a whole number";
    // This is 2 to the power of 64, one more than a 64-bit unsigned seed can hold.
    QTest::newRow("seed too large") << QStringList{"--seed", "18446744073709551616"} << "too large";
    // An empty value after the equals sign is a bad number, whereas a seed with no value at all
    // has a message of its own.
    QTest::newRow("empty seed") << QStringList{"--seed="} << "--seed wants a whole number";
    QTest::newRow("negative speed-up") << QStringList{"--speed-up", "-2"} << "--speed-up wants";
    // Number readers commonly accept nan, and its comparisons with a limit are false, so a simple
    // range check could let it through.
    QTest::newRow("speed-up nan") << QStringList{"--speed-up", "nan"} << "--speed-up wants";
    QTest::newRow("speed-up with unit") << QStringList{"--speed-up", "10x"} << "--speed-up wants";
    QTest::newRow("speed-up too slow") << QStringList{"--speed-up", "0.001"} << "--speed-up wants";
    QTest::newRow("fault with value") << QStringList{"--hang-up=1"} << "--hang-up takes no value";
    QTest::newRow("anticipations without value") << QStringList{"--anticipations"} << "--anticipations wants a value";
    QTest::newRow("more anticipations than stimuli")
        << QStringList{"--anticipations", "99"} << "--anticipations wants a whole number from 0 to 98";
    QTest::newRow("anticipations not a number")
        << QStringList{"--anticipations=-1"} << "--anticipations wants a whole number from 0 to 98";
}

void TestSimProgram::badArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    try {
        Parse(arguments);
        // Reached only when nothing was thrown. An exception of another type is not caught below
        // and so does not pass for a proper refusal.
        QFAIL("accepted");
    } catch (const TArgumentError& error) {
        QVERIFY2(QString(error.what()).contains(message), error.what());
    }
}

void TestSimProgram::programExitCodes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("errors");

    QTest::newRow("help") << QStringList{"--help"} << 0 << "--garbage-flood" << "";
    QTest::newRow("version") << QStringList{"--version"} << 0
                             << "velmora-sim (Velmora) " + QString::fromUtf8(VelmoraVersion) + "\n" << "";
    QTest::newRow("unknown argument") << QStringList{"--turbo"} << 2 << "" << "unknown argument '--turbo'";
    // Refused arguments end the program with 2, and the error text points the user to the help
    // option.
    QTest::newRow("bad seed") << QStringList{"--seed", "x"} << 2 << "" << "--help";
}

void TestSimProgram::programExitCodes()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errors);

    QProcess program;
    program.start(VELMORA_SIM_PROGRAM, arguments);
    // This is false after a timeout or a failed start, so the exit values below are read only from
    // a process that has finished.
    QVERIFY(program.waitForFinished(Patience));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), exitCode);
    QVERIFY(QString(program.readAllStandardOutput()).contains(output));
    const QString errorText = program.readAllStandardError();
    QVERIFY2(errorText.contains(errors), qPrintable(errorText));
    // A search for an empty text succeeds in any output, so this line is what demands a silent
    // error stream where no error is expected.
    QCOMPARE(errorText.isEmpty(), errors.isEmpty());
}

// The console opens the announced port, runs, closes it, opens it again and runs again;
// a SIGTERM ends the program normally.
void TestSimProgram::programServesAcrossReopenedPort()
{
    QProcess program;
    // The fixed seed makes the seed line checked at the end predictable, and speed-up 0 brings the
    // frame without waiting for the tempo.
    program.start(VELMORA_SIM_PROGRAM, {"--seed", "11", "--speed-up", "0"});
    QVERIFY(program.waitForStarted(Patience));

    QByteArray output;
    QString path;
    QElapsedTimer waited;
    waited.start();
    while (path.isEmpty() && !waited.hasExpired(Patience)) {
        // Waiting in short steps lets the loop look at the overall limit in between. Output is
        // collected across the steps and searched again from its beginning.
        program.waitForReadyRead(100);
        output += program.readAllStandardOutput();
        // The path is what follows the second equals sign: VELMORA_PORTS=COM1=/dev/pts/5 gives
        // /dev/pts/5.
        for (const auto& line : output.split('\n'))
            if (line.startsWith("VELMORA_PORTS=COM1=/dev/"))
                path = QString(line).section('=', 2);
    }
    QVERIFY2(!path.isEmpty(), output.constData());

    const TTestSettings settings{2, 30, THand::Left, TLayout::Random, 98};
    const auto bytes = EncodeSettings(settings);
    // The second round sends only a start. Its 98 stimuli show that the settings outlive the
    // closing of the port, since the start-up choices would give 49.
    for (const auto& sent : {std::vector<std::uint8_t>{CMD_RESET, bytes[0], bytes[1], CMD_START},
                             std::vector<std::uint8_t>{CMD_START}}) {
        const int console = OpenConsoleSide(path.toStdString());
        QVERIFY(console >= 0);
        QVERIFY(WriteAll(console, sent));
        // Reads no more than one frame and may return less when the time is over; what came must
        // then decode as a frame.
        const auto results = DecodeFrame(ReadBytes(console, TResultFrame::Size));
        ::close(console);
        // Checked after the close, so that a failure here does not leave the port open.
        QVERIFY(results.has_value());
        QCOMPARE(int(results->StimulusCount), 98);
    }

    // Sends SIGTERM, whose default action would kill the process and be reported as a crash. The
    // program has to handle the signal to end normally with 0.
    program.terminate();
    QVERIFY(program.waitForFinished(Patience));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    // Adds what was written after the port line was found, which includes the log of the runs.
    output += program.readAllStandardOutput();
    QVERIFY(output.contains("-- seed 11\n"));
    // The second byte is 0xC9 here at 30/min and also at 90/min in the log test of
    // tst_simcommands.cpp, so the tempo named in this line must come from the first byte.
    QVERIFY(output.contains("<- 0xC9 settings, second byte: PR 2, tempo 30/min, left hand, random layout, 98 stimuli"));
    // One frame for each time the port was opened.
    QCOMPARE(output.count("-- frame sent"), 2);
}

// Creates a core application object for QProcess to work with, but no GUI.
QTEST_GUILESS_MAIN(TestSimProgram)
#include "tst_simprogram.moc"
