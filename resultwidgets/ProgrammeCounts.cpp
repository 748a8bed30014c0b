/*
 * Maps a programme number to its counts; an unlisted number, such as 4, gets all three false.
 */
#include "ProgrammeCounts.h"

TProgrammeCounts CountsOfProgramme(int programme)
{
    switch (programme) {
    case 1: return {.Time = false, .Errors = false, .Correct = true};
    case 2: return {.Time = true, .Errors = true, .Correct = false};
    case 3: return {.Time = false, .Errors = true, .Correct = true};
    default: return {};
    }
}
