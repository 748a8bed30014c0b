#pragma once

// A correct result frame written byte by byte from the apparatus's layout, independent
// of the code under test: every marker in place, the given counts, records and summary.

#include <cstdint>
#include <vector>

struct TestFrameRecord {
    std::uint8_t seconds;
    std::uint8_t hundredths;
    std::uint8_t third = 0;
};

inline std::vector<std::uint8_t> TestFrame(std::uint8_t count = 3,
                                           std::vector<TestFrameRecord> records = {{0, 45}, {1, 2}, {0, 99}})
{
    std::vector<std::uint8_t> f(328, 0);
    for (int offset : {0, 3, 6, 9, 11, 13, 14, 15, 312, 313, 314, 317, 320, 325, 326, 327})
        f[offset] = 0xFF;
    f[1] = 7;    f[2] = 1;    // errors 107
    f[4] = 42;   f[5] = 0;    // correct 42
    f[7] = 55;   f[8] = 2;    // time 255
    f[12] = count;
    for (std::size_t i = 0; i < records.size() && i < 98; ++i) {
        f[16 + 3 * i] = records[i].seconds;
        f[17 + 3 * i] = records[i].hundredths;
        f[18 + 3 * i] = records[i].third;
    }
    f[315] = 1;  f[316] = 2;  // longest 01,02
    f[318] = 0;  f[319] = 45; // shortest 00,45
    f[321] = 0;  f[322] = 82; // mean 00,82
    return f;
}
