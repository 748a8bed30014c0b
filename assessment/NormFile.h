#pragma once

// The norm file a psychologist makes in a spreadsheet from the publisher's manual: CSV
// with a header row, separated by ";", "," or tabs, decimal commas or points, UTF-8
// (with or without a byte-order mark) or Windows-1250, column names in any case, with
// or without Polish letters:
//
//   norma;program;bodźce;tempo;miara;od;do;sten;centyl
//   Kierowcy kat. C 2019;1;49;30;sredni_czas;;0,39;8;90
//
// Optional columns make a row's table one for a group of subjects: wiek_od, wiek_do
// (whole years, inclusive, an empty end open), płeć (K, M, empty for both), grupa
// (empty for any).
//
// A file is read whole or not at all: every broken rule is collected with its line.
// Nothing in the file is more than data: no value names a file or a command.

#include <string>
#include <string_view>
#include <vector>

#include "NormRules.h"
#include "NormTable.h"
#include "TextEncoding.h"

struct TNormFile {
    // In the order their names first appear, each with its rows in the file's order;
    // versions are left at 0 for the store to give. None when there is a problem.
    std::vector<TNormSet> Sets;
    // Ordered by line; the file imports only without any.
    std::vector<TNormProblem> Problems;
    TTextEncoding Encoding = TTextEncoding::Utf8;
    char Separator = ';';
    int Rows = 0;
};

TNormFile ReadNormFile(std::string_view bytes);
// "„;”", "„,”", "tabulator".
std::string SeparatorName(char separator);

// A set's name is the laboratory's own words, kept and shown as they are; this one
// stands for the norms made from the laboratory's results.
inline constexpr std::string_view LaboratoryNormsName = "normy pracowni";
inline constexpr std::size_t NormNameMaxLength = 80;
