/*
 * Builds journal runs from hand-made frames and checks the two forms in which they leave the
 * program. For CSV, the runs go through ResultsCsv in both layouts, and a small strict parser
 * turns the bytes back into rows that are compared with the expected texts. For the report,
 * PrintRunReport writes a PDF into a temporary folder, and poppler's tools give back its page
 * count, text, images and a rendered page whose pixels are counted. Received supplies runs with
 * fixed port, time and settings, so the expected values can be written out in full.
 */
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "AppTestMain.h"
#include "ResultsCsv.h"
#include "RunReport.h"
#include "TestFrame.h"
#include "TestPoppler.h"

// What leaves the console: CSV read back field by field, and printed reports looked at
// through poppler's own tools.
class TestExport : public QObject {
    Q_OBJECT

private slots:
    void csvRoundTrip_data();
    void csvRoundTrip();
    void laboratoryRunsNameTheirStation();
    void reportIsOneA4Page_data();
    void reportIsOneA4Page();
};

namespace {

QByteArray Bytes(const std::vector<std::uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

// The frame must be one that DecodeFrame accepts, since its result is unwrapped without a check.
// Number 0 stands for a run that was not recorded; its "run" column is expected to be empty.
TJournalRun Received(qint64 number, const std::vector<std::uint8_t>& frame, const QString& subject)
{
    TJournalRun run = TJournalRun::Received(Bytes(frame), DecodeFrame(frame).value());
    run.Run = number;
    run.Subject = subject;
    run.Port = "COM1";
    // The offset of 3600 seconds is fixed in the value, so the CSV shows +01:00 whatever the time
    // zone of the machine.
    run.RecordedAt = QDateTime(QDate(2025, 3, 4), QTime(9, 26, 53), Qt::OffsetFromUTC, 3600);
    // The 73 stimuli set here differ from the number in the frames on purpose of comparison: the
    // "stimuli" column is expected to show the setting, not the count of times received.
    run.Settings = TTestSettings{2, 50, THand::Left, TLayout::Random, 73};
    return run;
}

// RFC 4180 with semicolons, as a spreadsheet reads it: the byte-order mark, CR LF line
// ends, quoted fields with doubled quotes.
QList<QStringList> ParseCsv(const QByteArray& bytes)
{
    // Broken input comes back as a single row with a marker in angle brackets, so the caller's
    // comparison of sizes fails. The mark is three bytes long, which is what mid(3) skips below.
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return {{"<no byte-order mark>"}};
    const QString text = QString::fromUtf8(bytes.mid(3));
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // The quoted state is tested before anything else, so semicolons and line ends inside
        // quotes are plain text. The field "kod; ""B""" keeps its semicolon, each doubled quote
        // gives one, and the last quote closes it: kod; "B".
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                field += '"', ++i;
            else if (c == '"')
                quoted = false;
            else
                field += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';') {
            row << field;
            field.clear();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            // The last field of a line has no semicolon after it and is added here. Stepping over
            // the LF is needed, or the next turn would take it for a bare line end.
            row << field;
            rows << row;
            row.clear();
            field.clear();
            ++i;
        } else if (c == '\n' || c == '\r') {
            return {{"<bare line end>"}};
        } else {
            field += c;
        }
    }
    // After a final CR LF both are empty. Anything left over means that the text stopped in the
    // middle of a line, or inside a quote that was never closed.
    if (!row.isEmpty() || !field.isEmpty())
        return {{"<last line without CR LF>"}};
    return rows;
}

// The laboratory's own norms of a stratum, one measure of each outcome.
TRunScoring ProfileScoring()
{
    TRunScoring scoring;
    scoring.Group = TRunScoring::TGroupSource::Journal;
    scoring.PeriodFrom = QDate(2025, 1, 1);
    scoring.ScoredAt = QDateTime(QDate(2025, 3, 4), QTime(9, 30), Qt::UTC);
    scoring.Operator = "ola";
    // After the outcome come the sten, the percentile and the size of the group. The report test
    // looks for the wording of the special cases: the group of 12 as "mało danych (N=12)",
    // OutsideTable as "poza tabelą" and NoData as "brak danych".
    scoring.Scores = {{TMeasure::Czas, 25500, TScoreOutcome::Scored, 2, 5.0, 140},
                      {TMeasure::Bledy, 10700, TScoreOutcome::Scored, 9, 95.5, 140},
                      {TMeasure::Poprawne, 4200, TScoreOutcome::Scored, 5, 45.0, 140},
                      {TMeasure::SredniCzas, 82, TScoreOutcome::OutsideTable, std::nullopt, std::nullopt, 140},
                      {TMeasure::MedianaCzasu, 50, TScoreOutcome::Scored, 7, 80.0, 12},
                      {TMeasure::NajkrotszyCzas, std::nullopt, TScoreOutcome::NoData, std::nullopt, std::nullopt, 0}};
    // Every measure among the other men of 55-64.
    for (TMeasureScore& score : scoring.Scores)
        score.Stratum = "55–64 lata, M";
    return scoring;
}

}  // namespace

void TestExport::csvRoundTrip_data()
{
    // The same text goes into all three runs, so it is checked in a full, a damaged and an
    // unrecorded row.
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("read");  // what a spreadsheet shows
    QTest::newRow("Polish letters") << "Źdźbło Łucja-Żółć" << "Źdźbło Łucja-Żółć";
    QTest::newRow("every Polish letter") << "ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ" << "ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ";
    QTest::newRow("separator and quotes") << "kod; \"B\"" << "kod; \"B\"";
    QTest::newRow("spaces kept") << " K 1 " << " K 1 ";
    QTest::newRow("empty") << "" << "";
    // A spreadsheet would take these for formulas.
    QTest::newRow("formula") << "=HYPERLINK(\"x\")" << "'=HYPERLINK(\"x\")";
    // A plain negative number gets the apostrophe too: the leading sign decides, not whether a
    // formula follows.
    QTest::newRow("minus") << "-7" << "'-7";
    // Invisible in front of it, the formula is still a formula to a spreadsheet.
    QTest::newRow("formula behind a right-to-left override") << QString("\u202E=1+1") << QString("'\u202E=1+1");
    // The apostrophe is put before the invisible character, which itself stays in the text.
    QTest::newRow("formula behind a zero-width space") << QString("\u200B@SUM(A1)") << QString("'\u200B@SUM(A1)");
}

void TestExport::csvRoundTrip()
{
    QFETCH(QString, subject);
    QFETCH(QString, read);

    // The three runs become rows 1 to 3 below the header: one with everything filled in, a damaged
    // reception, and one without a number or settings.
    const std::vector<TJournalRun> runs{
        [&] {
            // A record is whole seconds and hundredths, so {1, 150} is 2,50 s, and {0xFF, 0xFF} is
            // a missed stimulus. The four answers 0,40 0,60 0,50 2,50 have the median (0,50 +
            // 0,60) / 2 = 0,550. Their mean is 1,00 and the squared deviations add up to 3,02;
            // divided by 3, one less than the answers, the root is 1,0033.
            TJournalRun corrected = Received(7, TestFrame(5, {{0, 40}, {0xFF, 0xFF}, {0, 60}, {0, 50}, {1, 150}}),
                                             subject);
            corrected.Station = "A-1";
            corrected.SubjectCorrected = true;
            corrected.OriginalSubject = "K-1";
            corrected.Operator = "ola";
            corrected.Software = "2.1";
            corrected.Note = "senny; \"bardzo\"";
            corrected.Facts = {34, TSex::Male, "kierowcy; zawodowi"};
            TRunScoring scoring;
            scoring.Group = TRunScoring::TGroupSource::Journal;
            // 20.25 lies exactly halfway between two values with one decimal; the 20,3 expected
            // below shows that it is rounded up.
            scoring.Scores = {{TMeasure::Czas, 25500, TScoreOutcome::Scored, 4, 20.25, 12},
                              {TMeasure::NajkrotszyCzas, 45, TScoreOutcome::NoGroup, std::nullopt, std::nullopt, 0}};
            corrected.Scoring = scoring;
            // One lapse in four answers is 25 %. One miss in five stimuli is 20 %, equal to its
            // limit, and is already given as a reason. From 0,40 at the start to 2,50 at the end
            // the change is 2,10 / 0,40 = 525,0 %.
            corrected.Validity = JudgeValidity(*corrected.Results, TValidityThresholds{});
            return corrected;
        }(),
        [&] {
            TJournalRun damaged = TJournalRun::DamagedReception(QByteArray(400, '\x55'));
            damaged.Run = 8;
            damaged.Subject = subject;
            damaged.RecordedAt = QDateTime(QDate(2025, 3, 4), QTime(9, 30), Qt::OffsetFromUTC, 3600);
            return damaged;
        }(),
        [&] {
            TJournalRun unrecorded = Received(0, TestFrame(98, std::vector<TestFrameRecord>(98, {0, 5})), subject);
            unrecorded.Settings.reset();
            TRunScoring scoring;
            // These norms are a named set with a version, where the first run's come from the
            // journal and leave the version column empty.
            scoring.NormSet = "Kierowcy; \"C\"";
            scoring.Version = 3;
            scoring.Scores = {{TMeasure::Poprawne, 4200, TScoreOutcome::Scored, 7, std::nullopt, 0, "55–64 lata, K"},
                              {TMeasure::SredniCzas, 82, TScoreOutcome::OutsideTable, std::nullopt, std::nullopt, 0}};
            unrecorded.Scoring = scoring;
            return unrecorded;
        }(),
    };

    const QList<QStringList> wide = ParseCsv(ResultsCsv(runs, TCsvLayout::PerRun));
    QCOMPARE(wide.size(), 4);
    const QStringList header = wide[0];
    // Who was examined right after the codes.
    QCOMPARE(header.mid(0, 28),
             (QStringList{"station", "run", "recorded_at", "subject", "original_subject", "age", "sex",
                          "subject_group", "port", "programme", "tempo", "hand", "layout", "stimuli", "status",
                          "operator", "software", "note", "total_time", "errors", "correct", "longest_s",
                          "shortest_s", "mean_s", "answered", "missed", "median_s", "std_dev_s"}));
    // The 29 columns of norms are the set and its version, a sten and a percentile for nine
    // measures, and nine strata: 2 + 18 + 9. The strata therefore start at offset 20 and the last
    // is at 28.
    QCOMPARE(header.size(), 28 + 98 + 29 + 9);
    QCOMPARE(header[28 + 97], QString("t98"));
    // The scores come after every column of before: the norms, then each measure's sten
    // and percentile, then each measure's stratum.
    QCOMPARE(header.mid(28 + 98, 6), (QStringList{"norm_set", "norm_version", "czas_sten", "czas_percentile",
                                                  "bledy_sten", "bledy_percentile"}));
    QCOMPARE(header.mid(28 + 98 + 20, 2), (QStringList{"czas_stratum", "bledy_stratum"}));
    QCOMPARE(header[28 + 98 + 28], QString("pominiete_stratum"));
    // Whether the run can be trusted, at the very end.
    QCOMPARE(header.mid(28 + 98 + 29),
             (QStringList{"doubtful", "reasons", "anticipations", "anticipation_stimuli", "lapses", "lapse_stimuli",
                          "first_third_mean_s", "last_third_mean_s", "change_percent"}));
    for (const QStringList& row : wide)
        QCOMPARE(row.size(), header.size());
    // Looks a column up by its name in the header. The name has to be there: indexOf gives -1 for
    // an unknown one, which is no valid index.
    const auto field = [&](int row, const char* column) { return wide[row][header.indexOf(column)]; };

    // PR 2 runs at no tempo: the one sent with it is not a tempo of the run.
    QCOMPARE(wide[1].mid(0, 28),
             (QStringList{"A-1", "7", "2025-03-04T09:26:53+01:00", read, "K-1", "34", "M", "kierowcy; zawodowi",
                          "COM1", "2", "", "left", "random", "73", "ok", "ola", "2.1", "senny; \"bardzo\"", "255",
                          "107", "42", "1,02", "0,45", "0,82", "4", "1", "0,550", "1,0033"}));
    // The missed second stimulus leaves its column empty, and so does the sixth, which this run of
    // five never had.
    QCOMPARE(wide[1].mid(28, 6), (QStringList{"0,40", "", "0,60", "0,50", "2,50", ""}));
    QCOMPARE(wide[2].mid(0, 18), (QStringList{"", "8", "2025-03-04T09:30:00+01:00", read, "", "", "", "", "", "",
                                              "", "", "", "", "damaged", "", "", ""}));
    // The row keeps its full width of 164 with empty fields: 18 columns are compared above and 146
    // here.
    QCOMPARE(wide[2].mid(18), QStringList(10 + 98 + 29 + 9, QString()));
    QCOMPARE(wide[1].mid(28 + 98, 4), (QStringList{"normy pracowni", "", "4", "20,3"}));
    QCOMPARE(field(1, "najkrotszy_czas_sten"), QString());
    QCOMPARE(field(3, "norm_set"), QString("Kierowcy; \"C\""));
    QCOMPARE(field(3, "norm_version"), QString("3"));
    QCOMPARE(field(3, "poprawne_sten"), QString("7"));
    QCOMPARE(field(3, "poprawne_percentile"), QString());
    QCOMPARE(field(3, "poprawne_stratum"), QString("55–64 lata, K"));
    QCOMPARE(field(3, "sredni_czas_stratum"), QString());
    QCOMPARE(field(3, "sredni_czas_sten"), QString());
    QCOMPARE(field(3, "run"), QString());
    QCOMPARE(field(3, "programme"), QString());
    // All 98 times are equal, so the deviation is zero, written with its four decimals and not
    // left empty.
    QCOMPARE(field(3, "std_dev_s"), QString("0,0000"));
    QCOMPARE(field(3, "t98"), QString("0,05"));
    // 0,40 -- 0,60 0,50 2,50: 2,50 is over twice the median 0,55, one of five missed.
    QCOMPARE(wide[1].mid(28 + 98 + 29),
             (QStringList{"1",
                          "zahamowania w 25 % odpowiedzi (1 z 4) – próg: 10 % odpowiedzi dłuższych niż 2 × mediana; "
                          "pominięto 20 % bodźców (1 z 5) – próg: 20 % bodźców",
                          "0", "", "1", "5", "0,4000", "2,5000", "525,0"}));
    // This run was given no validity, so the column is empty, which is neither yes nor no.
    QCOMPARE(field(3, "doubtful"), QString());

    const QList<QStringList> tall = ParseCsv(ResultsCsv(runs, TCsvLayout::PerStimulus));
    QCOMPARE(tall.size(), 1 + 5 + 98);  // the damaged reception has no stimuli
    QCOMPARE(tall[0], (header.mid(0, 18) + QStringList{"number", "time_s"}));
    // A missed stimulus still has its row, with the number but no time, so the numbering has no
    // gaps.
    QCOMPARE(tall[2], (wide[1].mid(0, 18) + QStringList{"2", ""}));
    QCOMPARE(tall[5].mid(18), (QStringList{"5", "2,50"}));
    // With the header at index 0, the 5 rows of the first run and the 98 of the last end at index
    // 103.
    QCOMPARE(tall[103][3], read);
    QCOMPARE(tall[103].mid(18), (QStringList{"98", "0,05"}));
}

void TestExport::laboratoryRunsNameTheirStation()
{
    // Both runs have the number 3, so it is the station that tells them apart.
    std::vector<TJournalRun> runs{Received(3, TestFrame(2, {{0, 40}, {0, 60}}), "A"),
                                  Received(3, TestFrame(2, {{0, 41}, {0, 61}}), "B")};
    runs[0].Station = "pracownia; 1";
    // The guard against formulas has to cover the station as well as the subject.
    runs[1].Station = "=stacja 2";

    const QList<QStringList> wide = ParseCsv(ResultsCsv(runs, TCsvLayout::PerRun));
    QCOMPARE(wide[0].mid(0, 3), (QStringList{"station", "run", "recorded_at"}));
    QCOMPARE(wide[1].mid(0, 4), (QStringList{"pracownia; 1", "3", "2025-03-04T09:26:53+01:00", "A"}));
    QCOMPARE(wide[2].mid(0, 4), (QStringList{"'=stacja 2", "3", "2025-03-04T09:26:53+01:00", "B"}));
    QCOMPARE(wide[2][wide[0].indexOf("t2")], QString("0,61"));
    const QList<QStringList> tall = ParseCsv(ResultsCsv(runs, TCsvLayout::PerStimulus));
    QCOMPARE(tall.size(), 1 + 2 + 2);
    QCOMPARE(tall[0].first(), QString("station"));
    QCOMPARE(tall[4].mid(0, 2), (QStringList{"'=stacja 2", "3"}));
    QCOMPARE(tall[4].mid(18), (QStringList{"2", "0,61"}));
}

void TestExport::reportIsOneA4Page_data()
{
    QTest::addColumn<QByteArray>("frame");  // empty: a damaged reception
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<bool>("bars");
    QTest::addColumn<bool>("scored");
    QTest::addColumn<bool>("judged");
    std::vector<TestFrameRecord> many;
    // The seconds go round 0, 1, 2, and steps of 37 modulo 100 never repeat a value within 98
    // turns, so the bars vary in height: i = 1 gives 1,37 s, i = 2 gives 2,74 s.
    for (int i = 0; i < 98; ++i)
        many.push_back({std::uint8_t(i % 3), std::uint8_t((i * 37) % 100)});
    // Every other stimulus an anticipation, some missed, lapses: every reason, and a long
    // list of stimuli that wraps.
    std::vector<TestFrameRecord> doubtful;
    // The 49 even indexes answer in 0,05 s. Of the odd ones 7 are missed (1, 15, 29 and so on), 8
    // multiples of five take 1,40 s and the other 34 take 0,40 s.
    for (int i = 0; i < 98; ++i)
        doubtful.push_back(i % 2 == 0 ? TestFrameRecord{0, 5}
                           : i % 7 == 1 ? TestFrameRecord{0xFF, 0xFF}
                                        : TestFrameRecord{std::uint8_t(i % 5 == 0), 40});
    QTest::newRow("98 stimuli") << Bytes(TestFrame(98, many)) << true << true << false << false;
    QTest::newRow("98 stimuli and a profile") << Bytes(TestFrame(98, many)) << true << true << true << true;
    QTest::newRow("doubtful, every reason, a profile")
        << Bytes(TestFrame(98, doubtful)) << true << true << true << true;
    QTest::newRow("missed stimuli, not recorded")
        << Bytes(TestFrame(5, {{0, 40}, {0xFF, 0xFF}, {0, 60}, {0, 50}, {1, 150}})) << false << true << false << true;
    QTest::newRow("no stimuli") << Bytes(TestFrame(0, {})) << true << false << false << true;
    QTest::newRow("damaged reception") << QByteArray() << true << false << false << false;
}

void TestExport::reportIsOneA4Page()
{
    QFETCH(QByteArray, frame);
    QFETCH(bool, recorded);
    QFETCH(bool, bars);
    QFETCH(bool, scored);
    QFETCH(bool, judged);

    TJournalRun run;
    if (frame.isEmpty()) {
        run = TJournalRun::DamagedReception(QByteArray(400, '\x55'));
        run.RecordedAt = QDateTime::currentDateTime();
    } else {
        run = Received(recorded ? 12 : 0, {frame.begin(), frame.end()}, "Łucja Żółć");
    }
    run.Subject = "Łucja Żółć";
    if (scored)
        run.Scoring = ProfileScoring();
    // Judging needs decoded results, so the row with the damaged reception must keep "judged"
    // false.
    if (judged)
        run.Validity = JudgeValidity(*run.Results, TValidityThresholds{});
    QTemporaryDir dir;
    const QString pdf = dir.filePath("raport.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    PrintRunReport(printer, run);

    const QString info = Poppler("pdfinfo", {pdf});
    // The line end belongs to the pattern: without it 10 or 12 pages would match as well.
    QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
    QVERIFY2(info.contains("(A4)"), qPrintable(info));
    const QString text = Poppler("pdftotext", {"-layout", pdf, "-"});
    QVERIFY2(text.contains("Łucja Żółć"), qPrintable(text));

    // With -singlefile the picture is named strona.png, without a page number. At 40 dots per inch
    // an A4 page is about 331 by 468 pixels, few enough to visit one by one.
    Poppler("pdftoppm", {"-r", "40", "-png", "-singlefile", pdf, dir.filePath("strona")});
    const QImage page(dir.filePath("strona.png"));
    QVERIFY(!page.isNull());
    // Text in the header's part of the page, and the chart's red bars where it has any.
    int dark = 0, red = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QRgb pixel = page.pixel(x, y);
            dark += y < page.height() / 4 && qGray(pixel) < 160;
            red += qRed(pixel) > 200 && qGreen(pixel) < 90 && qBlue(pixel) < 90;
        }
    }
    // The dark pixels must fill more than a hundredth of the top quarter, about 387 at this size.
    QVERIFY2(dark > page.width() * page.height() / 4 / 100, qPrintable(QString::number(dark)));
    // Compared as a truth value, so the test also fails when red bars appear in a report that
    // should have none.
    QCOMPARE(red > 100, bars);

    // The profile is drawn, not pasted in: the chart is the page's one picture.
    QCOMPARE(text.contains("Profil wyników"), scored);
    const QString images = Poppler("pdfimages", {"-list", pdf});
    // Matches lines of the list for page 1 whose type is "image"; a transparency mask has another
    // type and is not counted.
    QCOMPARE(images.count(QRegularExpression("\\n\\s*1\\s+\\d+\\s+image")), frame.isEmpty() ? 0 : 1);
    if (scored) {
        for (const char* shown : {"Mediana czasu reakcji", "mało danych (N=12)", "poza tabelą", "brak danych",
                                     "normy pracowni: 55–64 lata, M (dziennik stacji), od 1.01.2025"})
            QVERIFY2(text.contains(QString::fromUtf8(shown)), qPrintable(QString::fromUtf8(shown) + "\n" + text));
    }
    // Every reason in words, however long its list of stimuli; a run can be trusted in one word.
    QCOMPARE(text.contains("Wiarygodność"), judged);
    if (judged) {
        // A long reason is wrapped over several lines of the page. Folding all white space into
        // single spaces, here and in the reason, lets it be found as one piece.
        const QString flat = text.simplified();
        QVERIFY2(flat.contains(run.Validity->Doubtful() ? "wynik wątpliwy" : "wynik wiarygodny"), qPrintable(text));
        for (const QString& reason : ReasonsOf(*run.Validity))
            QVERIFY2(flat.contains(reason.simplified()), qPrintable(reason + "\n" + text));
        QVERIFY2(flat.contains("Przebieg: " + CourseOf(*run.Validity)), qPrintable(text));
    }
}

VELMORA_APP_TEST_MAIN(TestExport)
#include "tst_export.moc"
