/*
 * Chooses the Polish noun form for a count: 22 takes Few, but 12 takes Many because its tens digit
 * is 1.
 */
#include "PolishPlural.h"

std::string_view PolishForm(long long count, const TPolishForms& forms)
{
    if (count == 1)
        return forms.One;
    const long long units = count % 10;
    const long long tens = count % 100 / 10;
    if (units >= 2 && units <= 4 && tens != 1)
        return forms.Few;
    return forms.Many;
}

std::string PolishCount(long long count, const TPolishForms& forms)
{
    return std::to_string(count).append(" ").append(PolishForm(count, forms));
}
