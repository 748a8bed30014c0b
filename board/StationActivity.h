#pragma once

#include <QString>
#include <optional>

// What a station is doing, as it tells the laboratory. Each state has the name it is
// kept under in the laboratory database and the words the board shows for it.
enum class TStationActivity {
    Ready,         // the console started, or NOWY reset the apparatus
    SettingsSent,  // PRZEŚLIJ PARAMETRY
    Running,       // START: a run is awaited
    Result,        // a result was presented
    Damaged,       // bytes came without a valid frame; NOWY resets the apparatus
    LineLost,      // the apparatus' line hung up or failed
    Closed,        // the console was closed
};

// "ready", "settings", "running", "result", "damaged", "line_lost", "closed".
QString ActivityCode(TStationActivity activity);
// Nothing for a name this console does not know (one a newer console wrote).
std::optional<TStationActivity> ActivityFromCode(const QString& code);
// "gotowa", "parametry przesłane", "badanie trwa", ...
QString ActivityWords(TStationActivity activity);
