#pragma once

#include <QString>
#include <utility>
#include <vector>

#include "Examination.h"
#include "ProfileDrawing.h"

// The examination sheet in words, as the window, the printed page and the workbook show
// it: who was examined, when and where, a row per run, each run's scores for its profile,
// and the conclusion.

// A run of the sheet.
struct TSheetRun {
    // "nr 3", or "stacja-1 nr 3" on a sheet of several stations.
    QString Name;
    QString Time;  // "09:26"
    QString Station;
    QString Number;
    QString Operator;
    QString Configuration;  // "PR 1, 49 bodźców, tempo 50"
    QString HandLayout;     // "prawa, stały"
    // The figures its programme shows and the mean reaction time: "Poprawne 45, średni czas 00,45".
    QString Figures;
    // Whether it can be trusted, in words; empty while the run does not say.
    QString Validity;
    // The norms of its newest scoring ("Kierowcy kat. C 2019, wersja 2, 55-64 lata"), or
    // "bez oceny".
    QString Norm;
    // Its scores, a row each, as the profile shows them.
    std::vector<TProfileRow> Scores;
};

struct TExaminationSheet {
    QString Laboratory;
    // Where it was read: "dziennik tej stacji", "baza laboratorium".
    QString Source;
    QString Subject;
    // Each as the runs give it: "34 lata", or how the runs differ.
    QString Age;
    QString Sex;
    QString Group;
    QString Day;  // "14 marca 2025"
    QString Stations;
    QString Operators;
    std::vector<TSheetRun> Runs;
    // The conclusion kept, and who wrote it when; both empty without one.
    QString Conclusion;
    QString ConclusionMade;

    // The lines at the head of the sheet: a caption and its value.
    std::vector<std::pair<QString, QString>> About() const;
};

TExaminationSheet SheetOf(const TExamination& examination, const QString& laboratory, const QString& source);

// The one place the sheet takes a run's validity from ("wynik wątpliwy: 3 antycypacje
// …"); empty while the run carries none.
QString ValidityText(const TJournalRun& run);
// The one place the sheet takes the group a score's norm table was for ("55-64 lata,
// M"); empty when the score names none.
QString StratumText(const TMeasureScore& score);
// "4.03.2025 10:12, operator ola, stacja stacja-1".
QString ConclusionMadeText(const TConclusion& conclusion);
