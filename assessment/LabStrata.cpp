/*
 * Reads and writes the laboratory's age bands as text, and finds which stratum a subject falls
 * into. ReadAgeBands cuts the text into pieces, has ParseBand read each, and accepts a band only
 * after checking it against the age limits and the band before it. LabStratumOf relies on that
 * ascending, separate order when it picks a band, then adds sex and group if the laboratory tells
 * its groups apart by them.
 */
#include "LabStrata.h"

#include <algorithm>
#include <charconv>

namespace {

constexpr std::string_view EnDash = "–";

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// The whole trimmed text must be a number of at most three characters. For "65a" the parser stops
// at the "a", short of the end, and the result is nothing.
std::optional<int> Whole(std::string_view text)
{
    text = Trimmed(text);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || text.size() > 3 || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::string BandText(const TAgeBand& band)
{
    return std::to_string(band.From) + (band.To ? std::string(EnDash) + std::to_string(*band.To) : "+");
}

std::string Quoted(std::string_view text)
{
    return "„" + std::string(text) + "”";
}

// "18-24", "18–24", "65+", "65-", "65–".
std::optional<TAgeBand> ParseBand(std::string_view text)
{
    text = Trimmed(text);
    // The plus sign is looked for first, as "65+" has no dash to split at.
    if (!text.empty() && text.back() == '+') {
        const std::optional<int> from = Whole(text.substr(0, text.size() - 1));
        return from ? std::optional<TAgeBand>(TAgeBand{*from, std::nullopt}) : std::nullopt;
    }
    // The en dash takes more than one byte in UTF-8, so its width is kept along with its place;
    // skipping one byte would leave part of it in front of the upper age.
    std::size_t dash = text.find(EnDash);
    std::size_t width = EnDash.size();
    if (dash == std::string_view::npos) {
        dash = text.find('-');
        width = 1;
    }
    if (dash == std::string_view::npos)
        return std::nullopt;
    const std::optional<int> from = Whole(text.substr(0, dash));
    const std::string_view rest = Trimmed(text.substr(dash + width));
    if (!from)
        return std::nullopt;
    // Nothing after the dash means an open band, so "65-" reads the same as "65+".
    if (rest.empty())
        return TAgeBand{*from, std::nullopt};
    const std::optional<int> to = Whole(rest);
    return to ? std::optional<TAgeBand>(TAgeBand{*from, *to}) : std::nullopt;
}

}  // namespace

std::vector<TAgeBand> DefaultAgeBands()
{
    return {{18, 24}, {25, 34}, {35, 44}, {45, 54}, {55, 64}, {65, std::nullopt}};
}

// ReadAgeBands accepts this form, so bands that passed its checks can be written out and read back
// unchanged.
std::string AgeBandsText(const std::vector<TAgeBand>& bands)
{
    std::string text;
    for (const TAgeBand& band : bands)
        text.append(text.empty() ? "" : ", ").append(BandText(band));
    return text;
}

TAgeBandsRead ReadAgeBands(std::string_view text)
{
    TAgeBandsRead read;
    // Drops the bands accepted so far, so a result with a Problem never carries a partial list.
    const auto fail = [&read](const std::string& problem) {
        read.Bands.clear();
        read.Problem = problem;
        return read;
    };
    while (!text.empty()) {
        const std::size_t end = text.find_first_of(",;");
        const std::string_view piece = Trimmed(text.substr(0, end));
        // The last piece has no separator after it. Without this case end + 1 would wrap to 0 and
        // the loop would start again on the same text for ever.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Doubled or trailing separators are passed over, so "18-24,,25-34," gives two bands.
        if (piece.empty())
            continue;
        const std::optional<TAgeBand> band = ParseBand(piece);
        if (!band)
            return fail("nie rozumiem przedziału " + Quoted(piece) + ": zapisz go jako 18–24, a ostatni otwarty jako 65+");
        if (!IsValidAge(band->From) || (band->To && !IsValidAge(*band->To)))
            return fail("przedział " + Quoted(BandText(*band)) + " wychodzi poza wiek " + std::to_string(YoungestAge) +
                        "–" + std::to_string(OldestAge) + " lat");
        // Equal ends pass: "20-20" is a band of a single year.
        if (band->To && *band->To < band->From)
            return fail("przedział " + Quoted(BandText(*band)) + " kończy się przed swoim początkiem");
        if (!read.Bands.empty()) {
            const TAgeBand& previous = read.Bands.back();
            // Comparing with the last band alone is enough, since the earlier ones already ascend.
            // After 18–24 a band from 24 is refused and one from 30 is accepted, leaving a gap;
            // after an open band nothing may follow. The message is built before fail clears
            // Bands, while previous still refers to a band.
            if (!previous.To || band->From <= *previous.To)
                return fail("przedział " + Quoted(BandText(*band)) + " zaczyna się przed końcem poprzedniego (" +
                            Quoted(BandText(previous)) + "): przedziały wpisuje się rosnąco i rozłącznie");
        }
        read.Bands.push_back(*band);
    }
    if (read.Bands.empty())
        return fail("nie podano żadnego przedziału wieku");
    return read;
}

TStratum BandStratum(const TAgeBand& band)
{
    TStratum stratum;
    stratum.AgeFrom = band.From;
    stratum.AgeTo = band.To;
    return stratum;
}

// Only the facts the laboratory divides by are looked at; with no division the result is Covers
// with a default stratum. Missing facts are gathered through all three checks rather than stopping
// at the first, so the caller can name them together.
TLabStratumOf LabStratumOf(const TLabStrata& strata, const TSubjectFacts& facts)
{
    TLabStratumOf of;
    if (strata.ByAge) {
        if (!facts.Age) {
            of.Missing.Age = true;
        } else {
            const auto band = std::find_if(strata.Bands.begin(), strata.Bands.end(), [&](const TAgeBand& candidate) {
                // Both ends belong to the band, so 24 falls in 18–24 and 25 does not.
                return candidate.From <= *facts.Age && (!candidate.To || *facts.Age <= *candidate.To);
            });
            // An age in no band settles the matter at once: the subject is Outside even if the sex
            // or group is missing too.
            if (band == strata.Bands.end()) {
                of.Fit = TStratumFit::Outside;
                return of;
            }
            of.Stratum = BandStratum(*band);
        }
    }
    if (strata.BySex) {
        if (facts.Sex)
            of.Stratum.Sex = facts.Sex;
        else
            of.Missing.Sex = true;
    }
    if (strata.ByGroup) {
        if (facts.Group.empty())
            of.Missing.Group = true;
        else
            of.Stratum.Group = facts.Group;
    }
    // One missing fact is enough to leave the subject without a stratum, so what was filled in
    // above is cleared and cannot be taken for a match.
    if (of.Missing.Any()) {
        of.Fit = TStratumFit::Unknown;
        of.Stratum = {};
    }
    return of;
}

std::string LabStrataText(const TLabStrata& strata)
{
    std::vector<std::string> parts;
    if (strata.ByAge)
        parts.push_back("wieku (" + AgeBandsText(strata.Bands) + ")");
    if (strata.BySex)
        parts.push_back("płci");
    if (strata.ByGroup)
        parts.push_back("grupy");
    if (parts.empty())
        return "bez podziału na grupy";
    std::string text = "według " + parts[0];
    // The last part is joined with " i " and the earlier ones with a comma; a single part skips
    // the loop.
    for (std::size_t i = 1; i < parts.size(); ++i)
        text += (i + 1 == parts.size() ? " i " : ", ") + parts[i];
    return text;
}
