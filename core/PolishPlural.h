#pragma once

// Polish nouns after a number take one of three forms: "1 bodziec", "2 bodźce" (and 3,
// 4, 22, 104: last digit 2-4, but not 12-14), "5 bodźców" (and 0, 11-14, 25, 112).

#include <string>
#include <string_view>

struct TPolishForms {
    std::string_view One;   // "antycypacja"
    std::string_view Few;   // "antycypacje"
    std::string_view Many;  // "antycypacji"
};

// count >= 0.
std::string_view PolishForm(long long count, const TPolishForms& forms);

// "3 antycypacje", "5 antycypacji", "1 antycypacja".
std::string PolishCount(long long count, const TPolishForms& forms);
