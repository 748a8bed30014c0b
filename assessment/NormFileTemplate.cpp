/*
 * Joins a fixed header and example rows into the bytes of a sample norm file.
 */
#include "NormFileTemplate.h"

#include "TextEncoding.h"

namespace {

// The strata first, then the table's ranges, as a manual prints a table per group.
constexpr const char* Lines[] = {
    "norma;program;bodźce;tempo;płeć;wiek_od;wiek_do;grupa;miara;od;do;sten;centyl",
    "Przykład – zastąp nazwą normy z podręcznika;1;49;50;K;18;24;;sredni_czas;;0,39;8;89",
    "Przykład – zastąp nazwą normy z podręcznika;1;49;50;K;18;24;;sredni_czas;0,40;0,49;5;50",
    "Przykład – zastąp nazwą normy z podręcznika;1;49;50;K;18;24;;sredni_czas;0,50;;2;5",
    "Przykład – zastąp nazwą normy z podręcznika;1;49;50;M;18;24;;sredni_czas;;0,37;8;89",
    "Przykład – zastąp nazwą normy z podręcznika;1;49;50;M;18;24;;sredni_czas;0,38;0,47;5;50",
    "Przykład – zastąp nazwą normy z podręcznika;1;49;50;M;18;24;;sredni_czas;0,48;;2;5",
    "Przykład – zastąp nazwą normy z podręcznika;1;49;50;K;65;;;sredni_czas;;0,52;7;77",
    "Przykład – zastąp nazwą normy z podręcznika;1;49;50;K;65;;;sredni_czas;0,53;;4;23",
};

}  // namespace

std::string NormFileTemplate()
{
    // Each line ends in CR LF, the last one included. The example ranges meet without overlapping,
    // as 0,39 is followed by 0,40, since both ends of a range are inclusive.
    std::string text;
    for (const char* line : Lines)
        text.append(line).append("\r\n");
    // Conversion comes last and covers the whole text, so the lines above must stay UTF-8.
    return Utf8ToWindows1250(text);
}
