#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "NormFile.h"
#include "StoredNormSet.h"

class QTextStream;
class TJournalNorms;

// A norm file read for its import, the same way from "Normy…" and the command line, with
// the same words: its sets, or everything that keeps it from being imported.
struct TNormFileRead {
    TNormFile File;
    // Why the file could not be read at all; empty when it was.
    QString Unreadable;

    bool IsImportable() const { return Unreadable.isEmpty() && File.Problems.empty(); }
    // "wiersz 7: …", one per broken rule, or the reason it could not be read.
    QStringList Problems() const;
};

// Reads the file as data alone: whatever it holds, no part of it is taken for a path or
// a command.
TNormFileRead ReadNormFileAt(const QString& path);

// "Windows-1250, separator „;”, 25 wierszy z normami".
QString FileDescription(const TNormFile& file);
// The names of the sets the journal has a version of already: importing them makes
// their next version.
QStringList KnownNames(TJournalNorms& norms, const std::vector<TNormSet>& sets);
// "Zaimportowano normę „…” w wersji 2 (25 wierszy; PR 1, 49 bodźców, tempo 30; PR 2 –
// wszystkie)." (with "; grupy badanych: 18–24 lata, K; …" for tables of groups) and, for
// a later version, what becomes of the earlier ones.
QString ImportedText(const TStoredNormSet& kept);
// "18–24 lata, K; 18–24 lata, M": the groups of subjects the set has tables for, in the
// order of its rows; empty when all its tables are for every subject.
QString StrataText(const TNormSet& set);
// "PR 1, 49 bodźców, tempo 30; PR 2 – wszystkie": configurations, and those a set covers.
QString ConfigurationsText(const std::vector<TConfiguration>& configurations);
QString CoverageText(const TNormSet& set);

// velmora --import-norms FILE: the file into the journal, each set the station's choice
// for the configurations it covers that have none yet. What was done goes to out, every
// problem to errors. The exit status: 0 when imported.
int ImportNormsFromCommandLine(const QString& path, QTextStream& out, QTextStream& errors);
