#pragma once

// The encodings a spreadsheet saves a CSV file in on the computers of Polish
// laboratories: UTF-8 with or without a byte-order mark, or Windows-1250, which Excel
// in a Polish Windows writes. Qt has no Windows-1250 without ICU, and the Windows
// build has no ICU: the code page is a table of its own here.

#include <span>
#include <string>
#include <string_view>

enum class TTextEncoding { Utf8, Utf8WithBom, Windows1250, Utf16 };

struct TDecodedText {
    TTextEncoding Encoding = TTextEncoding::Utf8;
    // UTF-8 without the byte-order mark; empty for UTF-16, which is not decoded.
    std::string Text;
};

// UTF-8 when the bytes begin with its byte-order mark or are valid UTF-8 (plain ASCII
// among them), else Windows-1250: its Polish letters are never valid UTF-8 sequences.
TDecodedText DecodeText(std::string_view bytes);
bool IsValidUtf8(std::string_view bytes);
// Bytes the code page leaves undefined become U+FFFD.
std::string Windows1250ToUtf8(std::string_view bytes);
// What Excel in a Polish Windows reads a CSV file in; characters the code page lacks
// become "?".
std::string Utf8ToWindows1250(std::string_view utf8);
// "UTF-8", "UTF-8 ze znacznikiem BOM", "Windows-1250", "UTF-16".
std::string_view EncodingName(TTextEncoding encoding);

// Lower case, Polish letters without their marks, for names typed in any way:
// "BODŹCE" -> "bodzce", "Średni_czas" -> "sredni_czas". Other characters stay.
std::string FoldedName(std::string_view utf8);

// Polish letters, both cases, and the lower-case letter without its mark: what
// FoldedName folds besides ASCII capitals, for a store to fold the same way.
struct TLetterFold {
    std::string_view Letter;
    char Plain;
};
std::span<const TLetterFold> PolishLetterFolds();
