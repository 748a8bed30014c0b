/*
 * Recognises the encoding of a text's bytes, converts between Windows-1250 and UTF-8, and folds
 * names for comparison. DecodeText tries byte-order marks first, then strict UTF-8 validity, and
 * takes whatever is left as Windows-1250. SequenceLength is the shared judge of UTF-8: IsValidUtf8
 * walks a text with it, and Utf8ToWindows1250 steps from character to character by it. One table
 * serves both directions of the code page, and another holds the Polish letters for folding.
 */
#include "TextEncoding.h"

#include <array>
#include <cstdint>

namespace {

constexpr std::string_view Utf8Bom = "\xEF\xBB\xBF";
// Both the marker of an empty slot in the table and the replacement character Windows1250ToUtf8
// writes for it.
constexpr char32_t Undefined = 0xFFFD;

// Windows-1250's bytes 0x80-0xFF; below them it is ASCII.
constexpr std::array<char32_t, 128> Windows1250{
    0x20AC, Undefined, 0x201A, Undefined, 0x201E, 0x2026, 0x2020, 0x2021,
    Undefined, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    Undefined, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    Undefined, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9,
};

// Three bytes are enough, as the table holds nothing above U+FFFF. U+0105 becomes 0xC4 0x85: its
// upper bits, 4, go into the lead byte and its low six bits, 5, into the next.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

// The length of the valid UTF-8 sequence at the start of bytes, or 0.
std::size_t SequenceLength(std::string_view bytes)
{
    const auto byte = [&](std::size_t i) { return std::uint8_t(bytes[i]); };
    // Reads the first byte at once, so bytes must not be empty; both callers loop only while text
    // is left.
    const std::uint8_t lead = byte(0);
    std::size_t length = 0;
    char32_t lowest = 0;
    if (lead < 0x80)
        return 1;
    // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 would go past U+10FFFF,
    // so none of them begins a sequence.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, lowest = 0x80;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, lowest = 0x800;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, lowest = 0x10000;
    else
        return 0;
    if (bytes.size() < length)
        return 0;
    // Keeps the lead byte's share of the code point: mask 0x1F for two bytes, 0x0F for three, 0x07
    // for four.
    char32_t c = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (byte(i) & 0x3F);
    }
    const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
    // The lowest bound rejects overlong forms: 0xE0 0x80 0x80 decodes to 0, below 0x800.
    return c < lowest || c > 0x10FFFF || surrogate ? 0 : length;
}

using TFold = TLetterFold;

// Letters are matched byte by byte against UTF-8 text, so these literals must be compiled as
// UTF-8.
constexpr std::array<TFold, 18> PolishLetters{{
    {"ą", 'a'}, {"Ą", 'a'}, {"ć", 'c'}, {"Ć", 'c'}, {"ę", 'e'}, {"Ę", 'e'}, {"ł", 'l'}, {"Ł", 'l'}, {"ń", 'n'},
    {"Ń", 'n'}, {"ó", 'o'}, {"Ó", 'o'}, {"ś", 's'}, {"Ś", 's'}, {"ź", 'z'}, {"Ź", 'z'}, {"ż", 'z'}, {"Ż", 'z'},
}};

}  // namespace

bool IsValidUtf8(std::string_view bytes)
{
    while (!bytes.empty()) {
        const std::size_t length = SequenceLength(bytes);
        if (length == 0)
            return false;
        bytes.remove_prefix(length);
    }
    return true;
}

std::string Windows1250ToUtf8(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 8);
    for (const char byte : bytes) {
        const auto code = std::uint8_t(byte);
        AppendUtf8(text, code < 0x80 ? char32_t(code) : Windows1250[code - 0x80]);
    }
    return text;
}

std::string Utf8ToWindows1250(std::string_view utf8)
{
    std::string bytes;
    bytes.reserve(utf8.size());
    while (!utf8.empty()) {
        const std::size_t length = SequenceLength(utf8);
        if (length <= 1) {
            // A byte that starts no valid sequence costs one "?" and one step, so the loop still
            // advances.
            bytes += length == 1 ? utf8.front() : '?';
            utf8.remove_prefix(1);
            continue;
        }
        char32_t c = std::uint8_t(utf8[0]) & (0x7F >> length);
        for (std::size_t i = 1; i < length; ++i)
            c = (c << 6) | (std::uint8_t(utf8[i]) & 0x3F);
        utf8.remove_prefix(length);
        char byte = '?';
        // Without the test for Undefined, a U+FFFD in the text would match an empty slot and come
        // out as an undefined byte.
        for (std::size_t at = 0; at < Windows1250.size(); ++at)
            if (Windows1250[at] == c && c != Undefined)
                byte = char(0x80 + at);
        bytes += byte;
    }
    return bytes;
}

TDecodedText DecodeText(std::string_view bytes)
{
    // The mark is itself valid UTF-8, so it has to be looked for before IsValidUtf8, or it would
    // stay in the text.
    if (bytes.starts_with(Utf8Bom))
        return {TTextEncoding::Utf8WithBom, std::string(bytes.substr(Utf8Bom.size()))};
    // 0xFF and 0xFE never occur in UTF-8; without this test such a text would be read as
    // Windows-1250.
    if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        return {TTextEncoding::Utf16, {}};
    if (IsValidUtf8(bytes))
        return {TTextEncoding::Utf8, std::string(bytes)};
    return {TTextEncoding::Windows1250, Windows1250ToUtf8(bytes)};
}

std::string_view EncodingName(TTextEncoding encoding)
{
    switch (encoding) {
    case TTextEncoding::Utf8: return "UTF-8";
    case TTextEncoding::Utf8WithBom: return "UTF-8 ze znacznikiem BOM";
    case TTextEncoding::Windows1250: return "Windows-1250";
    case TTextEncoding::Utf16: return "UTF-16";
    }
    return {};
}

std::span<const TLetterFold> PolishLetterFolds()
{
    return PolishLetters;
}

std::string FoldedName(std::string_view utf8)
{
    std::string folded;
    while (!utf8.empty()) {
        bool polish = false;
        for (const TFold& fold : PolishLetters)
            if (utf8.starts_with(fold.Letter)) {
                folded += fold.Plain;
                utf8.remove_prefix(fold.Letter.size());
                polish = true;
                break;
            }
        if (polish)
            continue;
        const char c = utf8.front();
        // Bytes of other multi-byte characters are 0x80 or above and pass through untouched. The
        // plain range test does not depend on the locale.
        folded += c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
        utf8.remove_prefix(1);
    }
    return folded;
}
