#pragma once

// Puts the calling thread below the window's: where the cores are few, the window goes
// first. For the workers that talk to the laboratory database.
void LowerThisThreadsPriority();
