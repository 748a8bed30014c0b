#pragma once

// Which of a result's counts mean something for the programme that was run: PR 1 sets
// the pace, so only the correct answers count; PR 2 leaves the pace to the subject,
// whose time and errors count; PR 3 tests the apparatus, its errors and correct answers.
struct TProgrammeCounts {
    bool Time = false;
    bool Errors = false;
    bool Correct = false;
};

// Nothing for a number that is no programme.
TProgrammeCounts CountsOfProgramme(int programme);
