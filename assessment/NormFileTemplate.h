#pragma once

// The norm file to type a manual's table into: the header with every column, the
// optional ones of a group of subjects among them, and a few example rows in age bands
// and by sex, as Excel in a Polish Windows saves a CSV file (Windows-1250, ";", decimal
// commas, CR LF), so that Excel opens it with its columns and saves it back the same.

#include <string>

// The file's bytes.
std::string NormFileTemplate();
