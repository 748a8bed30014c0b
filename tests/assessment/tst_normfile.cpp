/*
 * Feeds whole files as bytes to ReadNormFile and checks what comes back: encoding, separator, rows
 * and sets for good files, the complete list of problem texts for broken ones. Good input comes
 * from fixtures on disk, from a name spelled in Windows-1250 bytes and from NormFileTemplate;
 * broken input is written out in a data table. Some tests go one step further and look a value up
 * in the set just read, so that reading and scoring are seen to agree. Comparing problems as one
 * list checks their wording, number and order together.
 */
#include <QFile>
#include <QTest>

#include "NormFile.h"
#include "NormFileTemplate.h"

// The norm file as spreadsheets save it, and every rule broken, each told with its line
// while nothing of the file is taken.
class TestNormFile : public QObject {
    Q_OBJECT

private slots:
    void spreadsheetFiles_data();
    void spreadsheetFiles();
    void everyPolishLetterOfWindows1250();
    void tablesByAgeAndSex();
    void templateReadsBack();
    void brokenRules_data();
    void brokenRules();
};

namespace {

// A fixture that cannot be opened gives empty bytes, so it shows up as failed comparisons in the
// calling test.
QByteArray Fixture(const QString& name)
{
    QFile file(QFINDTESTDATA("data/" + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The size is passed along, so zero bytes inside the data reach the reader instead of ending the
// text. The view only borrows the bytes; a temporary from Fixture lives until the call is over.
TNormFile Read(const QByteArray& bytes)
{
    return ReadNormFile(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

QStringList Problems(const TNormFile& file)
{
    QStringList texts;
    for (const TNormProblem& problem : file.Problems)
        texts << QString::fromStdString(ProblemText(problem));
    return texts;
}

}  // namespace

// The three fixtures differ in encoding, separator and spelling, but must read as the same set:
// spreadsheetFiles holds one list of expectations for all of them.
void TestNormFile::spreadsheetFiles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<char>("separator");
    QTest::newRow("Excel in a Polish Windows") << "normy-excel-windows-1250.csv" << int(TTextEncoding::Windows1250)
                                               << ';';
    QTest::newRow("CSV UTF-8 with quotes") << "normy-utf8-bom.csv" << int(TTextEncoding::Utf8WithBom) << ';';
    QTest::newRow("tabs, points, capitals") << "normy-tabulatory.txt" << int(TTextEncoding::Utf8) << '\t';
}

void TestNormFile::spreadsheetFiles()
{
    QFETCH(QString, file);
    QFETCH(int, encoding);
    QFETCH(char, separator);

    const TNormFile read = Read(Fixture(file));
    // Compared before anything else, so a file that fails to read prints its problems and not just
    // a wrong count.
    QCOMPARE(Problems(read), QStringList{});
    QCOMPARE(int(read.Encoding), encoding);
    QCOMPARE(read.Separator, separator);
    QCOMPARE(read.Rows, 25);
    // QCOMPARE leaves the test when it fails, so front() below is reached only with a set there.
    QCOMPARE(read.Sets.size(), std::size_t(1));
    const TNormSet& set = read.Sets.front();
    QCOMPARE(QString::fromStdString(set.Name), QString("Kierowcy kat. C – Łódź 2019"));
    // A set read from a file carries version 0.
    QCOMPARE(set.Version, 0);
    QCOMPARE(set.Rows.size(), std::size_t(25));
    // Lines as the spreadsheet numbers them, the header being the first.
    QCOMPARE(set.Rows[0], (TNormRow{2, 1, 49, 30, TMeasure::Poprawne, std::nullopt, 2500, 1, 200, {}}));
    // Members run: line, programme, stimuli, tempo, measure, from, to, sten, centyl, stratum.
    // Times and centyls are in hundredths, so 30 is 0,30 s and 9900 is centyl 99; an empty field
    // is nullopt, which for a bound means an open end.
    QCOMPARE(set.Rows[10], (TNormRow{12, 1, std::nullopt, std::nullopt, TMeasure::SredniCzas, std::nullopt, 30, 10,
                                     9900, {}}));
    QCOMPARE(set.Rows[15], (TNormRow{17, 1, std::nullopt, std::nullopt, TMeasure::SredniCzas, 47, 50, 5, 4000, {}}));
    QCOMPARE(set.Rows[24],
             (TNormRow{26, 2, std::nullopt, std::nullopt, TMeasure::Bledy, 900, std::nullopt, 1, 300, {}}));
    QCOMPARE(Lookup(set, {1, 49, 30}, {}, TMeasure::SredniCzas, 48).Sten, std::optional<int>(5));
}

void TestNormFile::everyPolishLetterOfWindows1250()
{
    // The name starts with B9, which cannot begin a UTF-8 sequence, so the file cannot pass for
    // UTF-8. The letters ą, ś and ź, small and capital, have other codes in ISO 8859-2, so they
    // also tell the two code pages apart.
    const QByteArray name("\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF \xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF");
    const TNormFile read = Read("NORMA;PROGRAM;MIARA;OD;DO;STEN\r\n" + name + ";2;bledy;0;5;5\r\n");
    QCOMPARE(Problems(read), QStringList{});
    QCOMPARE(int(read.Encoding), int(TTextEncoding::Windows1250));
    QCOMPARE(QString::fromStdString(read.Sets.at(0).Name), QString("ąćęłńóśźż ĄĆĘŁŃÓŚŹŻ"));
}

// A manual's tables per age band and sex, as Excel in a Polish Windows saves them.
void TestNormFile::tablesByAgeAndSex()
{
    const TNormFile read = Read(Fixture("normy-wiek-plec-excel-windows-1250.csv"));
    QCOMPARE(Problems(read), QStringList{});
    QCOMPARE(int(read.Encoding), int(TTextEncoding::Windows1250));
    QCOMPARE(read.Rows, 22);
    const TNormSet& set = read.Sets.at(0);
    QCOMPARE(QString::fromStdString(set.Name), QString("Kierowcy – normy wg wieku i płci 2024"));
    QCOMPARE(set.Rows[0].Stratum, (TStratum{18, 24, TSex::Male, {}}));
    QCOMPARE(set.Rows[16].Stratum, (TStratum{65, std::nullopt, TSex::Female, {}}));
    // The last row has no stratum at all: a table for any subject.
    QCOMPARE(set.Rows[21].Stratum, TStratum{});
    // Run, measure and value stay fixed, so differences between the results below come from the
    // subject's facts alone.
    const auto lookup = [&](const TSubjectFacts& facts) {
        return Lookup(set, {1, 49, 30}, facts, TMeasure::SredniCzas, 45);
    };
    QCOMPARE(lookup({22, TSex::Male, {}}).Sten, std::optional<int>(4));
    QCOMPARE(StratumText(lookup({22, TSex::Male, {}}).Stratum), std::string("18–24 lata, M"));
    QCOMPARE(lookup({63, TSex::Female, {}}).Sten, std::optional<int>(7));
    QCOMPARE(StratumText(lookup({63, TSex::Female, {}}).Stratum), std::string("55–64 lata, K"));
    // An unknown age might fall in one of the bands, so the answer is that facts are missing. Age
    // 40 is known and fits no table of this measure, which is a different outcome.
    QCOMPARE(lookup({std::nullopt, TSex::Male, {}}).Outcome, TLookupOutcome::MissingFacts);
    QCOMPARE(lookup({40, TSex::Male, {}}).Outcome, TLookupOutcome::OutsideStrata);
}

// "Zapisz wzór pliku…" gives a file the importer takes as it is, and Excel opens.
void TestNormFile::templateReadsBack()
{
    const std::string bytes = NormFileTemplate();
    // B3 is ł in Windows-1250, but it is also the second byte of ó in UTF-8 (C3 B3), so the
    // encoding is compared as well.
    QVERIFY(bytes.find("\r\n") != std::string::npos && bytes.find("\xB3") != std::string::npos);
    const TNormFile read = ReadNormFile(bytes);
    QCOMPARE(Problems(read), QStringList{});
    QCOMPARE(int(read.Encoding), int(TTextEncoding::Windows1250));
    QCOMPARE(read.Separator, ';');
    QCOMPARE(read.Sets.size(), std::size_t(1));
    const std::vector<TNormRow>& rows = read.Sets[0].Rows;
    QCOMPARE(rows.front().Stratum, (TStratum{18, 24, TSex::Female, {}}));
    QCOMPARE(rows.front().To, std::optional<long long>(39));
    QCOMPARE(rows.back().Stratum, (TStratum{65, std::nullopt, TSex::Female, {}}));
}

void TestNormFile::brokenRules_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("problems");

    const QByteArray header = "norma;program;bodźce;tempo;miara;od;do;sten;centyl\n";
    QTest::newRow("values that are no values")
        << header + "N;4;49;;czas;0;10;5;\n"
                    "\n"
                    "N;1;50;40;czas_reakcji;abc;0,455;5;\n"
                    "N;;;;;;;;\n"
                    ";1;;;czas;1;2;5;\n"
        << QStringList{"wiersz 2: nieznany program 4 (dozwolone: 1, 2, 3)",
                       "wiersz 4: nieznana miara „czas_reakcji” (dozwolone: czas, bledy, poprawne, sredni_czas, "
                       "mediana_czasu, odchylenie_czasu, najdluzszy_czas, najkrotszy_czas, pominiete)",
                       "wiersz 4: „abc” w kolumnie od nie jest liczbą (np. 0,45 albo 12)",
                       "wiersz 4: „0,455” w kolumnie do ma więcej niż dwa miejsca po przecinku (wyniki mają setne "
                       "części)",
                       "wiersz 5: brak programu w kolumnie program", "wiersz 5: brak miary w kolumnie miara",
                       "wiersz 6: brak nazwy normy w kolumnie norma"};
    QTest::newRow("rules of a row")
        << header + "N;1;50;40;czas;0;10;5;\n"
                    "N;2;;30;czas;20;10;11;101\n"
                    "N;3;;;czas;0;10;;\n"
                    "N;3;;;bledy;0;10;5,5;\n"
        << QStringList{"wiersz 2: liczba bodźców 50 spoza dozwolonych (49, 73, 98 albo puste pole: dowolna)",
                       "wiersz 2: tempo 40 spoza dozwolonych (30, 50, 70, 90 albo puste pole: dowolne)",
                       "wiersz 3: tempo podaje się tylko dla programu 1 (program 2 ma tempo swobodne): zostaw pole "
                       "puste",
                       "wiersz 3: od (20) jest większe niż do (10)", "wiersz 3: sten 11 spoza zakresu 1–10",
                       "wiersz 3: centyl 101 spoza zakresu 0–100",
                       "wiersz 4: brak stenu i centyla: wiersz musi podawać co najmniej jedno z nich",
                       "wiersz 5: „5,5” w kolumnie sten nie jest liczbą całkowitą"};
    QTest::newRow("rules among rows, set by set")
        << header + "A;1;49;30;czas;0;100;8;\n"
                    "A;1;49;30;czas;90;200;6;\n"
                    "B;1;49;30;czas;90;200;6;\n"
                    "A;1;49;30;czas;201;300;7;\n"
                    "A;1;49;30;czas;301;;5;\n"
        << QStringList{"wiersz 3: zakres 90–200 nachodzi na zakres 0–100 z wiersza 2 (ta sama norma, program, bodźce, "
                       "tempo i miara)",
                       "wiersz 5: sten 7 po stenie 6 z wiersza 3 odwraca kierunek stenów miary „czas”: wzdłuż "
                       "zakresów malały (wiersz 3), a tu rosną"};
    // Capitals in column names do not matter, Polish letters included, and bodźce, tempo and
    // centyl may be left out.
    const QByteArray strata = "norma;program;miara;od;do;sten;wiek_od;wiek_do;PŁEĆ;Grupa\n";
    QTest::newRow("values of a group of subjects")
        << strata + "N;2;czas;0;1;5;18,5;;k;\n"
                    "N;2;czas;0;1;5;;;kobiety;\n"
                    "N;2;czas;0;1;5;;;;" + QByteArray(41, 'g') + "\n"
                    "N;2;czas;0;1;5;30;20;M;\n"
        << QStringList{"wiersz 2: „18,5” w kolumnie wiek_od nie jest liczbą całkowitą",
                       "wiersz 3: „kobiety” w kolumnie płeć: wpisz K (kobiety), M (mężczyźni) albo zostaw puste pole "
                       "(obie płcie)",
                       "wiersz 4: grupa „" + QString(41, 'g') + "” ma więcej niż 40 znaków (tyle najwyżej ma grupa "
                       "badanego)",
                       "wiersz 5: wiek_od (30) jest większy niż wiek_do (20)"};
    QTest::newRow("tables that could both score a subject")
        << strata + "N;2;czas;0;1;5;18;30;K;\n"
                    "N;2;czas;0;1;5;25;34;K;\n"
                    "N;2;czas;0;1;5;25;34;M;\n"
                    "N;2;czas;0;1;5;;;M;Kierowcy\n"
                    "N;2;czas;0;1;5;40;;;kierowcy\n"
        << QStringList{"wiersz 3: tabela dla „25–34 lata, K” i tabela dla „18–30 lat, K” z wiersza 2 obejmują tych "
                       "samych badanych (ta sama norma, program, bodźce, tempo i miara): nie wiadomo, według której "
                       "oceniać; popraw przedziały wieku, płeć albo grupę",
                       "wiersz 5: tabela dla „M, Kierowcy” i tabela dla „25–34 lata, M” z wiersza 4 obejmują tych "
                       "samych badanych (ta sama norma, program, bodźce, tempo i miara): nie wiadomo, według której "
                       "oceniać; popraw przedziały wieku, płeć albo grupę",
                       "wiersz 6: tabela dla „od 40 lat, kierowcy” i tabela dla „M, Kierowcy” z wiersza 5 obejmują "
                       "tych samych badanych (ta sama norma, program, bodźce, tempo i miara): nie wiadomo, według "
                       "której oceniać; popraw przedziały wieku, płeć albo grupę"};
    // The reserved name is caught in any case shown here and quoted in its own spelling, not the
    // file's. The third name has 81 characters, one too many.
    QTest::newRow("names that cannot be")
        << header + "normy pracowni;1;;;czas;0;1;5;\n"
                    "Normy Pracowni;1;;;czas;0;1;5;\n" +
               QByteArray(81, 'x') + ";1;;;czas;0;1;5;\n"
        << QStringList{"wiersz 2: nazwa „normy pracowni” jest zastrzeżona dla norm liczonych z wyników pracowni: nadaj "
                       "normie inną nazwę",
                       "wiersz 3: nazwa „normy pracowni” jest zastrzeżona dla norm liczonych z wyników pracowni: nadaj "
                       "normie inną nazwę",
                       "wiersz 4: nazwa normy ma więcej niż 80 znaków"};
    // With a broken header just the header is told about; the row below goes unjudged. The missing
    // tempo is no problem, as that column is optional.
    QTest::newRow("columns of the header")
        << QByteArray("Norma;PROGRAM;Bodźce;miara;od;od;stan;uwagi\nN;1;49;czas;0;1;5;x\n")
        << QStringList{"wiersz 1: kolumna „od” występuje dwa razy",
                       "wiersz 1: nieznana kolumna „stan” (dozwolone: norma, program, bodźce, tempo, miara, od, do, "
                       "sten, centyl, wiek_od, wiek_do, płeć, grupa)",
                       "wiersz 1: nieznana kolumna „uwagi” (dozwolone: norma, program, bodźce, tempo, miara, od, do, "
                       "sten, centyl, wiek_od, wiek_do, płeć, grupa)",
                       "wiersz 1: brak kolumny „do”",
                       "wiersz 1: brak kolumny „sten” i kolumny „centyl”: potrzebna jest co najmniej jedna z nich"};
    QTest::newRow("no header") << QByteArray("Kierowcy;1;49;30;czas;0;1;5;\n")
                               << QStringList{"wiersz 1: to nie jest nagłówek pliku norm: plik zaczyna się od wiersza "
                                              "z nazwami kolumn norma;program;bodźce;tempo;miara;od;do;sten;centyl"};
    // Lines holding nothing but separators count as empty, and the problem then has no line
    // number.
    QTest::newRow("empty") << QByteArray("\r\n;;;\r\n") << QStringList{"plik jest pusty"};
    QTest::newRow("header alone") << header
                                  << QStringList{"plik nie ma wierszy z normami: po nagłówku nie ma żadnego wiersza"};
    // The line told is where the quote opens, not where the file ends.
    QTest::newRow("a quote never closed") << header + "N;1;;;czas;0;1;5;\nN;1;;;\"czas;2;3;4;\n"
                                          << QStringList{"wiersz 3: cudzysłów otwarty w tym wierszu nie jest nigdzie "
                                                         "zamknięty"};
    QTest::newRow("decimal commas between commas")
        << QByteArray("norma,program,miara,od,do,sten\nN,2,sredni_czas,\"0,30\",\"0,40\",5\nN,2,mediana_czasu,0,30,"
                      "0,40,5\n")
        << QStringList{"wiersz 3: 8 pól, a nagłówek ma 6 kolumn (gdy kolumny rozdziela przecinek, liczby z przecinkiem "
                       "dziesiętnym muszą być w cudzysłowie)"};
    // A separator at the end of the header makes a seventh column without a name; it is a value
    // beneath it that is refused.
    QTest::newRow("a value under no column") << QByteArray("norma;program;miara;od;do;sten;\nN;2;czas;0;1;5;7\n")
                                             << QStringList{"wiersz 2: wartość „7” w kolumnie bez nazwy (7. kolumna)"};
    // The length is given because the data holds zero bytes, at which a plain literal would be cut
    // short.
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFEn\0o\0", 6)
                            << QStringList{"plik jest zapisany w kodowaniu UTF-16 („Tekst Unicode”): zapisz go w "
                                           "arkuszu jako „CSV UTF-8” albo „CSV (rozdzielany przecinkami)”"};
    // A readable beginning does not help: the zero and control bytes after the 13 characters of
    // text make the whole no CSV.
    QTest::newRow("not text") << QByteArray("norma;program\0\x01\x02", 16)
                              << QStringList{"to nie jest plik tekstowy CSV"};
}

void TestNormFile::brokenRules()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, problems);

    const TNormFile read = Read(bytes);
    QCOMPARE(Problems(read), problems);
    // Nothing of a file with a broken rule is taken, not even its good sets.
    QVERIFY(read.Sets.empty());
}

QTEST_GUILESS_MAIN(TestNormFile)
#include "tst_normfile.moc"
