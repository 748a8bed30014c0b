#pragma once

#include <QStringList>

// The laboratory's part of whether runs can be trusted: each run's validity as its
// station judged it, forwarded as scorings are; the view run_validity; and the table of
// laboratory-wide settings, where the thresholds every station judges with are kept.
QStringList LabValidityStatements();
