#pragma once

#include <QString>

// The laboratory's name at the head of every examination sheet ("Nazwa pracowni"), kept
// in the station's preferences.

inline constexpr int LaboratoryNameMaxLength = 100;

QString LaboratoryName();
// Keeps the name cleaned (one line, without control characters, trimmed, at most
// LaboratoryNameMaxLength characters), and returns it so; false when the preferences
// cannot be written.
bool SaveLaboratoryName(QString& name);
