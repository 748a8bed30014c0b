#pragma once

#include <QStringList>

// The journal's statements for norms of groups of subjects, beyond the columns of
// norm_rows and scores: the view run_scores names each score's stratum.
QStringList NormStrataStatements();
