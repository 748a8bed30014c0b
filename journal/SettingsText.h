#pragma once

#include <QString>
#include <optional>

#include "Protocol.h"

// The settings in the words of the control page, for the history and the report.
QString ProgrammeText(int programme);  // "PR 1 - tempo wymuszone"
QString SettingsText(const std::optional<TTestSettings>& settings);
