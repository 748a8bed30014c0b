#pragma once

// The laboratory's own norms per group of subjects: the laboratory chooses by what its
// groups are told apart (age bands it sets, sex, the group of subjects), each on or off,
// and a run is scored among the first runs of other subjects of its subject's stratum.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "NormStratum.h"

struct TAgeBand {
    int From = 0;
    // Inclusive; open for the last band, "65 and over".
    std::optional<int> To;

    bool operator==(const TAgeBand&) const = default;
};

// 18-24, 25-34, 35-44, 45-54, 55-64, 65 and over.
std::vector<TAgeBand> DefaultAgeBands();

struct TLabStrata {
    bool ByAge = false;
    bool BySex = false;
    bool ByGroup = false;
    // Ascending, not overlapping; gaps are ages outside every band.
    std::vector<TAgeBand> Bands = DefaultAgeBands();

    bool IsAny() const { return !ByAge && !BySex && !ByGroup; }
    bool operator==(const TLabStrata&) const = default;
};

// "18–24, 25–34, 35–44, 45–54, 55–64, 65+".
std::string AgeBandsText(const std::vector<TAgeBand>& bands);
// Bands written as AgeBandsText writes them, with "-" or "–", commas or semicolons, an
// open last band "65+" or "65-"; every band within the ages of a subject, ascending and
// apart. The problem in words when they are not.
struct TAgeBandsRead {
    std::vector<TAgeBand> Bands;
    std::string Problem;
};
TAgeBandsRead ReadAgeBands(std::string_view text);

// The subject's stratum of the laboratory's norms, or why they have none.
struct TLabStratumOf {
    // Covers: Stratum is theirs; Unknown: they lack the facts Missing names; Outside:
    // their age is in no band.
    TStratumFit Fit = TStratumFit::Covers;
    TStratum Stratum;
    TMissingFacts Missing;
};
TLabStratumOf LabStratumOf(const TLabStrata& strata, const TSubjectFacts& facts);
// The stratum of a band.
TStratum BandStratum(const TAgeBand& band);
// "według wieku (18–24, …, 65+), płci i grupy"; "bez podziału na grupy" when none.
std::string LabStrataText(const TLabStrata& strata);
