/*
 * Turns the bytes of a CSV norm file into norm sets plus a list of everything wrong with it.
 * ReadNormFile decodes the bytes and passes the text to TReader, which guesses the separator,
 * splits the text into records, maps the header to columns and then reads row by row. The header
 * has to come first, because every field is later looked up through the positions it leaves
 * behind. The problem list in TNormFile is shared by all these steps and doubles as their success
 * signal: a step has failed when the list has grown. Rows that pass are gathered into sets by
 * name, and CheckSet then compares the rows of each set.
 */
#include "NormFile.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <cstdint>
#include <string>

namespace {

// The values index ColumnNames, ColumnCaptions and FIndex, so a new column goes before ColumnCount
// and at the same position in both name arrays.
enum TColumn { Norma, Program, Bodzce, Tempo, Miara, Od, Do, Sten, Centyl, WiekOd, WiekDo, Plec, Grupa, ColumnCount };

// As the header names them, folded (FoldedName), and as messages name them.
constexpr std::array<std::string_view, ColumnCount> ColumnNames{
    "norma", "program", "bodzce", "tempo", "miara", "od", "do", "sten", "centyl", "wiek_od", "wiek_do", "plec", "grupa"};
constexpr std::array<std::string_view, ColumnCount> ColumnCaptions{
    "norma", "program", "bodźce", "tempo", "miara", "od", "do", "sten", "centyl", "wiek_od", "wiek_do", "płeć", "grupa"};
constexpr std::string_view HeaderExample = "norma;program;bodźce;tempo;miara;od;do;sten;centyl";

std::string Quoted(std::string_view text)
{
    std::string quoted = "„";
    quoted.append(text).append("”");
    return quoted;
}

// Fields hold the text with its quoting resolved but blanks around it kept; trimming is left to
// whoever reads a field.
struct TRecord {
    int Line = 0;
    std::vector<std::string> Fields;
};

// With an open quote, Records stops before the record that holds it, so the list is not the whole
// file.
struct TSplit {
    std::vector<TRecord> Records;
    // The line of a quote opened and never closed; 0 when there is none.
    int OpenQuote = 0;
};

// RFC 4180 with the given separator: fields in double quotes may hold the separator,
// line ends and doubled quotes. Line ends CR LF, LF or CR; a record's line is the one
// it starts on.
TSplit SplitRecords(std::string_view text, char separator)
{
    TSplit split;
    // The line is stored when a record begins, since quoted line ends may carry the record over
    // several lines.
    TRecord record{1, {}};
    std::string field;
    bool quoted = false;
    int line = 1;
    // An empty field is pushed too, so "a;;b" gives three fields and later columns keep their
    // positions.
    const auto endField = [&] {
        record.Fields.push_back(field);
        field.clear();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool lineEnd = c == '\n' || c == '\r';
        // Lines are counted inside quotes as well, so that messages name the line an editor shows.
        // Skipping the LF of a CR LF makes the pair count once; c still holds the CR, so the
        // branches below see one line end.
        if (lineEnd) {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            ++line;
        }
        if (quoted) {
            // A doubled quote stands for one: "a""b" in the file becomes a"b, and the field stays
            // open.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                // A line end within quotes is kept as a single LF, whichever form the file uses.
                field += lineEnd ? '\n' : c;
            }
        } else if (c == '"' && std::all_of(field.begin(), field.end(), [](char s) { return s == ' '; })) {
            // A quote opens a quoted field only when nothing but spaces precedes it, and those
            // spaces are dropped. Later in a field, as in 5"x, it is an ordinary character.
            field.clear();
            quoted = true;
            split.OpenQuote = line;
        } else if (c == separator) {
            endField();
        } else if (lineEnd) {
            endField();
            split.Records.push_back(std::move(record));
            // The line counter has already moved past the line end, so it is the line the next
            // record starts on. A blank line still gives a record with one empty field, which
            // IsEmpty recognises.
            record = TRecord{line, {}};
        } else {
            field += c;
        }
    }
    // The text ended inside quotes: OpenQuote keeps its line and the unfinished record is left
    // out.
    if (quoted)
        return split;
    split.OpenQuote = 0;
    // Takes in a last line without a line end. After a final line end both are empty, so no extra
    // record appears.
    if (!field.empty() || !record.Fields.empty()) {
        endField();
        split.Records.push_back(std::move(record));
    }
    return split;
}

// Strips spaces and tabs only. A line end from a quoted field stays, which lets HasControl find it
// in a name or group.
std::string Trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return std::string(text);
}

// A row of bare separators such as ";;;" counts as empty too, like a blank line.
bool IsEmpty(const TRecord& record)
{
    return std::all_of(record.Fields.begin(), record.Fields.end(),
                       [](const std::string& field) { return Trimmed(field).empty(); });
}

// Both sides of the comparison must be folded, so the entries of ColumnNames have to be in the
// form FoldedName returns.
std::optional<TColumn> ColumnOf(std::string_view name)
{
    const std::string folded = FoldedName(Trimmed(name));
    for (int column = 0; column < ColumnCount; ++column)
        if (ColumnNames[column] == folded)
            return TColumn(column);
    return std::nullopt;
}

// Counts fields rather than distinct columns; a repeated name is reported later by ReadHeader.
int KnownColumns(const TRecord& header)
{
    return int(std::count_if(header.Fields.begin(), header.Fields.end(),
                             [](const std::string& name) { return ColumnOf(name).has_value(); }));
}

// The separator under which the first line names the most known columns; ";" first,
// as Excel in a Polish Windows writes it.
char DetectSeparator(std::string_view text)
{
    char best = ';';
    int most = -1;
    for (const char separator : {';', '\t', ','}) {
        // Only the text before the first line end is tried. For "norma,program,miara,od,do" the
        // semicolon gives one unknown field and scores 0, while the comma scores 5.
        const TSplit split = SplitRecords(text.substr(0, text.find_first_of("\r\n")), separator);
        const int known = split.Records.empty() ? 0 : KnownColumns(split.Records.front());
        // The strict comparison leaves a tie with the earlier candidate, so ";" stays when no
        // separator yields a known column.
        if (known > most) {
            best = separator;
            most = known;
        }
    }
    return best;
}

// A decimal in whole hundredths: digits with at most two after a comma or a point.
enum class TNumber { Good, NotANumber, TooPrecise };

// Writes value only on Good: "0,45" gives 45, "0,5" gives 50 and "12" gives 1200. A sign, a
// missing whole part (",5") or a missing fraction ("5,") is NotANumber. The limit of 12 whole
// digits keeps both stoll and the multiplication by 100 within long long.
TNumber ParseHundredths(std::string_view text, long long& value)
{
    const std::size_t point = text.find_first_of(",.");
    const std::string_view whole = text.substr(0, point);
    const std::string_view part = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto digits = [](std::string_view piece) {
        return std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (whole.empty() || whole.size() > 12 || !digits(whole) || !digits(part) ||
        (point != std::string_view::npos && part.empty()))
        return TNumber::NotANumber;
    // Further digits are accepted when they are zeros, so "0,450" is 45, while "0,455" is refused
    // rather than rounded.
    if (part.size() > 2 && part.find_first_not_of('0', 2) != std::string_view::npos)
        return TNumber::TooPrecise;
    value = std::stoll(std::string(whole)) * 100;
    if (!part.empty())
        value += (part[0] - '0') * 10;
    if (part.size() > 1)
        value += part[1] - '0';
    return TNumber::Good;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "ś" is one character
// although it takes two bytes. Length limits are thus in characters.
std::size_t Characters(std::string_view utf8)
{
    return std::size_t(std::count_if(utf8.begin(), utf8.end(), [](char c) { return (std::uint8_t(c) & 0xC0) != 0x80; }));
}

// The cast matters where char is signed: without it the bytes of Polish letters would be negative
// and pass for control characters.
bool HasControl(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return std::uint8_t(c) < 0x20 || c == 0x7F; });
}

std::string MeasureList()
{
    std::string list;
    for (const TMeasure measure : AllMeasures)
        list.append(list.empty() ? "" : ", ").append(MeasureName(measure));
    return list;
}

// Fills the caller's TNormFile, which must outlive it. One reader serves one file, since the
// unnamed columns and set positions gathered while reading are not reset.
class TReader {
public:
    explicit TReader(TNormFile& file) : FFile(file) {}

    void Read(std::string_view text);

private:
    void Problem(int line, const std::string& text) { FFile.Problems.push_back({line, text}); }
    bool ReadHeader(const TRecord& header);
    void ReadRow(const TRecord& record);
    std::string Field(const TRecord& record, TColumn column) const;
    // An empty result means either an empty field or an unreadable one; the unreadable one has
    // already added a problem.
    std::optional<long long> Decimal(const TRecord& record, TColumn column);
    std::optional<int> Whole(const TRecord& record, TColumn column);

    TNormFile& FFile;
    // The position of each column in a record, or -1 for a column the header lacks, once
    // ReadHeader has run.
    std::array<int, ColumnCount> FIndex{};
    // Header positions without a name. They are harmless until a row has a value there.
    std::vector<int> FUnnamed;
    std::size_t FWidth = 0;
    // Holds positions in FFile.Sets rather than pointers, because the vector may move its sets as
    // it grows.
    std::map<std::string, std::size_t> FSetIndex;
};

void TReader::Read(std::string_view text)
{
    FFile.Separator = DetectSeparator(text);
    const TSplit split = SplitRecords(text, FFile.Separator);
    // After an unclosed quote the rest of the file is swallowed into one field, so reporting
    // anything more would mislead.
    if (split.OpenQuote) {
        Problem(split.OpenQuote, "cudzysłów otwarty w tym wierszu nie jest nigdzie zamknięty");
        return;
    }
    auto record = split.Records.begin();
    while (record != split.Records.end() && IsEmpty(*record))
        ++record;
    if (record == split.Records.end()) {
        Problem(0, "plik jest pusty");
        return;
    }
    if (!ReadHeader(*record))
        return;
    for (++record; record != split.Records.end(); ++record)
        if (!IsEmpty(*record))
            ReadRow(*record);
    if (FFile.Rows == 0)
        Problem(0, "plik nie ma wierszy z normami: po nagłówku nie ma żadnego wiersza");
    // Runs after all rows are in, as overlaps and sten direction depend on the whole table. The
    // sets hold only the rows that ReadRow accepted.
    for (const TNormSet& set : FFile.Sets)
        for (const TNormProblem& problem : CheckSet(set))
            FFile.Problems.push_back(problem);
}

bool TReader::ReadHeader(const TRecord& header)
{
    // Below three known names the line is taken for something other than a header, and one message
    // replaces a complaint about each field.
    if (KnownColumns(header) < 3) {
        Problem(header.Line, "to nie jest nagłówek pliku norm: plik zaczyna się od wiersza z nazwami kolumn " +
                                 std::string(HeaderExample));
        return false;
    }
    FIndex.fill(-1);
    FWidth = header.Fields.size();
    for (std::size_t at = 0; at < header.Fields.size(); ++at) {
        const std::string name = Trimmed(header.Fields[at]);
        const std::optional<TColumn> column = ColumnOf(name);
        if (name.empty())
            FUnnamed.push_back(int(at));
        else if (!column)
            Problem(header.Line, "nieznana kolumna " + Quoted(name) +
                                     " (dozwolone: norma, program, bodźce, tempo, miara, od, do, sten, centyl, "
                                     "wiek_od, wiek_do, płeć, grupa)");
        else if (FIndex[*column] >= 0)
            Problem(header.Line, "kolumna " + Quoted(ColumnCaptions[*column]) + " występuje dwa razy");
        else
            FIndex[*column] = int(at);
    }
    for (const TColumn required : {Norma, Program, Miara, Od, Do})
        if (FIndex[required] < 0)
            Problem(header.Line, "brak kolumny " + Quoted(ColumnCaptions[required]));
    if (FIndex[Sten] < 0 && FIndex[Centyl] < 0)
        Problem(header.Line, "brak kolumny „sten” i kolumny „centyl”: potrzebna jest co najmniej jedna z nich");
    // Nothing has been reported before the header is read, so an empty list means the header
    // itself is good. Otherwise the rows are not read at all.
    return FFile.Problems.empty();
}

// A column the header lacks, a record too short to reach it and a blank cell all give the same
// empty text.
std::string TReader::Field(const TRecord& record, TColumn column) const
{
    const int at = FIndex[column];
    return at >= 0 && std::size_t(at) < record.Fields.size() ? Trimmed(record.Fields[std::size_t(at)]) : std::string();
}

std::optional<long long> TReader::Decimal(const TRecord& record, TColumn column)
{
    const std::string text = Field(record, column);
    long long value = 0;
    if (text.empty())
        return std::nullopt;
    switch (ParseHundredths(text, value)) {
    case TNumber::Good: return value;
    case TNumber::NotANumber:
        Problem(record.Line, Quoted(text) + " w kolumnie " + std::string(ColumnCaptions[column]) +
                                 " nie jest liczbą (np. 0,45 albo 12)");
        break;
    case TNumber::TooPrecise:
        Problem(record.Line, Quoted(text) + " w kolumnie " + std::string(ColumnCaptions[column]) +
                                 " ma więcej niż dwa miejsca po przecinku (wyniki mają setne części)");
        break;
    }
    return std::nullopt;
}

std::optional<int> TReader::Whole(const TRecord& record, TColumn column)
{
    const std::string text = Field(record, column);
    long long value = 0;
    if (text.empty())
        return std::nullopt;
    // Going through hundredths accepts "49,00" as 49 (4900 % 100 is 0) and refuses "49,5" (4950
    // leaves 50). The upper bound keeps the conversion to int in range.
    if (ParseHundredths(text, value) != TNumber::Good || value % 100 != 0 || value / 100 > 1000000) {
        Problem(record.Line, Quoted(text) + " w kolumnie " + std::string(ColumnCaptions[column]) +
                                 " nie jest liczbą całkowitą");
        return std::nullopt;
    }
    return int(value / 100);
}

void TReader::ReadRow(const TRecord& record)
{
    ++FFile.Rows;
    // The checks below go on after a failure so that one pass reports them all; comparing with
    // this count then tells whether this row was at fault.
    const std::size_t before = FFile.Problems.size();
    // Shorter rows are accepted, their missing fields reading as empty, and so are surplus empty
    // fields. With commas as separators an unquoted 0,39 splits in two, so a full row under a
    // 9-column header has 10 fields.
    if (record.Fields.size() > FWidth) {
        const bool filled = std::any_of(record.Fields.begin() + std::ptrdiff_t(FWidth), record.Fields.end(),
                                        [](const std::string& field) { return !Trimmed(field).empty(); });
        if (filled)
            Problem(record.Line,
                    std::to_string(record.Fields.size()) + " pól, a nagłówek ma " + std::to_string(FWidth) +
                        " kolumn" +
                        (FFile.Separator == ','
                             ? " (gdy kolumny rozdziela przecinek, liczby z przecinkiem dziesiętnym muszą być w "
                               "cudzysłowie)"
                             : std::string()));
    }
    for (const int at : FUnnamed)
        if (std::size_t(at) < record.Fields.size() && !Trimmed(record.Fields[std::size_t(at)]).empty())
            Problem(record.Line, "wartość " + Quoted(Trimmed(record.Fields[std::size_t(at)])) + " w kolumnie bez nazwy (" +
                                     std::to_string(at + 1) + ". kolumna)");

    TNormRow row;
    row.Line = record.Line;
    const std::string name = Field(record, Norma);
    if (name.empty())
        Problem(record.Line, "brak nazwy normy w kolumnie norma");
    else if (HasControl(name))
        Problem(record.Line, "nazwa normy zawiera znaki sterujące");
    else if (FoldedName(name) == FoldedName(LaboratoryNormsName))
        Problem(record.Line, "nazwa " + Quoted(LaboratoryNormsName) +
                                 " jest zastrzeżona dla norm liczonych z wyników pracowni: nadaj normie inną nazwę");
    else if (Characters(name) > NormNameMaxLength)
        Problem(record.Line, "nazwa normy ma więcej niż " + std::to_string(NormNameMaxLength) + " znaków");

    const std::optional<int> programme = Whole(record, Program);
    // Whole has already reported a value it could not read, so only the empty field is left to
    // tell here.
    if (!programme && Field(record, Program).empty())
        Problem(record.Line, "brak programu w kolumnie program");
    // The 0 is a placeholder: whenever it is used a problem has been recorded, and the row is
    // dropped before it reaches a set. The default measure below works the same way.
    row.Programme = programme.value_or(0);
    row.Stimuli = Whole(record, Bodzce);
    row.Tempo = Whole(record, Tempo);

    const std::string measureName = Field(record, Miara);
    const std::optional<TMeasure> measure = MeasureFromName(FoldedName(measureName));
    if (measureName.empty())
        Problem(record.Line, "brak miary w kolumnie miara");
    else if (!measure)
        Problem(record.Line, "nieznana miara " + Quoted(measureName) + " (dozwolone: " + MeasureList() + ")");
    row.Measure = measure.value_or(TMeasure::Czas);

    row.Stratum.AgeFrom = Whole(record, WiekOd);
    row.Stratum.AgeTo = Whole(record, WiekDo);
    const std::string sex = Field(record, Plec);
    row.Stratum.Sex = SexFromLetter(sex);
    if (!sex.empty() && !row.Stratum.Sex)
        Problem(record.Line, Quoted(sex) + " w kolumnie płeć: wpisz K (kobiety), M (mężczyźni) albo zostaw puste pole "
                                           "(obie płcie)");
    const std::string group = Field(record, Grupa);
    if (HasControl(group))
        Problem(record.Line, "grupa zawiera znaki sterujące");
    else if (Characters(group) > std::size_t(GroupMaxLength))
        Problem(record.Line, "grupa " + Quoted(group) + " ma więcej niż " + std::to_string(GroupMaxLength) +
                                 " znaków (tyle najwyżej ma grupa badanego)");
    row.Stratum.Group = CleanGroup(group);

    row.From = Decimal(record, Od);
    row.To = Decimal(record, Do);
    row.Sten = Whole(record, Sten);
    row.Percentile = Decimal(record, Centyl);
    // A row with unreadable values does not go to CheckRow, where the placeholder programme 0
    // would draw a second, misleading message.
    if (FFile.Problems.size() != before)
        return;
    for (const TNormProblem& problem : CheckRow(row))
        FFile.Problems.push_back(problem);
    if (FFile.Problems.size() != before)
        return;
    // The size is taken before the push, so it is the position the new set will have; for a known
    // name the stored position is kept. Names must match exactly after trimming, letter case
    // included.
    auto [found, added] = FSetIndex.try_emplace(name, FFile.Sets.size());
    if (added)
        FFile.Sets.push_back({name, 0, {}});
    FFile.Sets[found->second].Rows.push_back(row);
}

}  // namespace

std::string SeparatorName(char separator)
{
    return separator == '\t' ? "tabulator" : Quoted(std::string(1, separator));
}

TNormFile ReadNormFile(std::string_view bytes)
{
    TNormFile file;
    const TDecodedText decoded = DecodeText(bytes);
    file.Encoding = decoded.Encoding;
    if (decoded.Encoding == TTextEncoding::Utf16)
        file.Problems.push_back({0, "plik jest zapisany w kodowaniu UTF-16 („Tekst Unicode”): zapisz go w arkuszu jako "
                                    "„CSV UTF-8” albo „CSV (rozdzielany przecinkami)”"});
    else if (decoded.Text.find('\0') != std::string::npos)
        file.Problems.push_back({0, "to nie jest plik tekstowy CSV"});
    else
        TReader(file).Read(decoded.Text);
    // All or nothing: a file with a broken rule gives no set at all.
    if (!file.Problems.empty())
        file.Sets.clear();
    std::stable_sort(file.Problems.begin(), file.Problems.end(),
                     [](const TNormProblem& a, const TNormProblem& b) { return a.Line < b.Line; });
    return file;
}
