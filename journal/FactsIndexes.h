#pragma once

#include <QStringList>

// The journal's indexes for the subjects' facts, part of its version 5: the groups in
// use, which the control page offers after every run, read from an index instead of
// every run.
QStringList JournalFactsIndexes();
