#pragma once

// Time values are integer hundredths of a second; time texts are "SS,HH" with at
// least two digits of seconds, as the table, the labels and the chart show them.

#include <stdexcept>
#include <string>
#include <string_view>

#include "Protocol.h"

inline constexpr std::string_view NoStimulusTimeText = "-----";
inline constexpr std::string_view NoSummaryTimeText = "--,--";

// "03,07", "12,45", "01,150", "255,255": the two bytes as they came.
std::string PairText(TTimePair pair);

// "--,--" for the text of a summary pair the apparatus did not report.
std::string TimeOrBlank(std::string_view text);

// v >= 0: "SS,HH" with v div 100 seconds (two digits or more) and v mod 100 hundredths.
std::string FormatTime(int v);

int MakeTime(int seconds, int hundredths);

// A text that is not a decimal integer where one is expected.
class TConversionError : public std::runtime_error {
public:
    explicit TConversionError(std::string_view piece);
};

// Reads a time text back from its fixed character positions: characters 4-5 (from 1)
// are the hundredths, 1-2 the seconds; a piece is cut short where the text ends.
// Throws TConversionError naming the first piece that is not a decimal integer.
int ReadTimeText(std::string_view text);
