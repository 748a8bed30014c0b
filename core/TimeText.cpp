/*
 * Writes times as text and reads them back, with integer hundredths as the common form. Reading
 * goes by character position, not by the comma, and throws on a piece that is not a number.
 */
#include "TimeText.h"

#include <charconv>

namespace {

std::string TwoDigits(unsigned value)
{
    return (value < 10 ? std::string("0") : std::string()).append(std::to_string(value));
}

std::string_view Piece(std::string_view text, std::size_t position)
{
    // substr throws when the position is past the end, so a short text gives an empty piece, which
    // ToInteger then refuses.
    return position < text.size() ? text.substr(position, 2) : std::string_view{};
}

// An optional sign and at least one digit, nothing else.
int ToInteger(std::string_view piece)
{
    std::string_view digits = piece;
    // The sign is taken off by hand because std::from_chars does not accept a plus.
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size())
        throw TConversionError(piece);
    return piece.front() == '-' ? -value : value;
}

}  // namespace

std::string PairText(TTimePair pair)
{
    return TwoDigits(pair.Seconds) + "," + TwoDigits(pair.Hundredths);
}

std::string TimeOrBlank(std::string_view text)
{
    return text == "255,255" ? std::string(NoSummaryTimeText) : std::string(text);
}

std::string FormatTime(int v)
{
    const auto value = static_cast<unsigned>(v);
    // Seconds are not cut to two digits: 12345 becomes "123,45".
    return TwoDigits(value / 100) + "," + TwoDigits(value % 100);
}

int MakeTime(int seconds, int hundredths)
{
    return seconds * 100 + hundredths;
}

TConversionError::TConversionError(std::string_view piece)
    : std::runtime_error(std::string("'").append(piece).append("' is not a valid integer value"))
{
}

int ReadTimeText(std::string_view text)
{
    // Read before the seconds, so when both pieces are bad the error names the hundredths.
    const int hundredths = ToInteger(Piece(text, 3));
    const int seconds = ToInteger(Piece(text, 0));
    return MakeTime(seconds, hundredths);
}
