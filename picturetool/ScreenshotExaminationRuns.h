#pragma once

#include <functional>

class QDir;
class TForm1;

// With --examination: the examination of people as an operator makes it against the
// apparatus the window opens (the simulator), told on stdout for the Windows build's
// checks. A 63-year-old woman, K-063, in three runs of one sitting, then her "Karta
// badania" with a conclusion saved and printed into <folder>/velmora-examination-day.pdf;
// then a 22-year-old man, M-022, and a man whose age was not typed, B-000, one run each.
// A line per run: "run N K-063: Średni czas reakcji 00,45, sten 7, 55–64 lata, K; wynik
// wątpliwy: …", and "sheet K-063: 3 runs, conclusion kept". run does one run and says
// whether its result came.
bool DoExaminationRuns(TForm1& window, const QDir& folder, const std::function<bool(TForm1&)>& run);
