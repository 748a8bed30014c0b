#pragma once

// A header of the top layer, for the check's own test.
struct TWindow {};
