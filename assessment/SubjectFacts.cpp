/*
 * Checks and normalises what was typed about a person: age, sex letter and group label. CleanGroup
 * makes the form of a label that is kept, and GroupKey folds that form for comparing, so cleaning
 * comes before folding. The helpers work on UTF-8 bytes and tell characters apart by their first
 * bytes.
 */
#include "SubjectFacts.h"

#include "TextEncoding.h"

namespace {

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Control characters of ASCII and of the Latin-1 supplement (C1, U+0080-U+009F, which
// UTF-8 writes as 0xC2 0x80-0x9F).
bool IsControl(std::string_view text, std::size_t at)
{
    const auto c = static_cast<unsigned char>(text[at]);
    if (c < 0x20 || c == 0x7F)
        return true;
    return c == 0xC2 && at + 1 < text.size() && static_cast<unsigned char>(text[at + 1]) <= 0x9F &&
           static_cast<unsigned char>(text[at + 1]) >= 0x80;
}

bool StartsCharacter(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

}  // namespace

bool IsValidAge(int age)
{
    return age >= YoungestAge && age <= OldestAge;
}

std::string_view SexLetter(TSex sex)
{
    return sex == TSex::Female ? "K" : "M";
}

std::optional<TSex> SexFromLetter(std::string_view letter)
{
    while (!letter.empty() && IsSpace(letter.front()))
        letter.remove_prefix(1);
    while (!letter.empty() && IsSpace(letter.back()))
        letter.remove_suffix(1);
    if (letter == "K" || letter == "k")
        return TSex::Female;
    if (letter == "M" || letter == "m")
        return TSex::Male;
    return std::nullopt;
}

std::string CleanGroup(std::string_view utf8)
{
    std::string cleaned;
    int characters = 0;
    bool pendingSpace = false;
    for (std::size_t at = 0; at < utf8.size(); ++at) {
        const char c = utf8[at];
        if (IsSpace(c) || IsControl(utf8, at)) {
            // A gap is only remembered here and written before the next character, which drops
            // spaces at both ends and makes a run of them one.
            pendingSpace = !cleaned.empty();
            // A C1 control takes two bytes; the second must be skipped too, or it would be copied
            // alone.
            if (static_cast<unsigned char>(c) == 0xC2)
                ++at;
            continue;
        }
        if (StartsCharacter(c)) {
            if (pendingSpace) {
                // The space needs room for itself and a character after it: with 39 of 40 used the
                // label stops here.
                if (characters + 1 >= GroupMaxLength)
                    break;
                cleaned += ' ';
                ++characters;
                pendingSpace = false;
            }
            if (characters == GroupMaxLength)
                break;
            ++characters;
        }
        // Continuation bytes are copied without being counted, so the length limit cuts between
        // characters.
        cleaned += c;
    }
    return cleaned;
}

std::string GroupKey(std::string_view utf8)
{
    return FoldedName(CleanGroup(utf8));
}
