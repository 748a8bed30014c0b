#pragma once

// Turns the bytes the console sends into what they mean to the apparatus: a reset, a
// settings pair (only right after a reset), a start, or something it does not know.

#include <cstdint>
#include <optional>
#include <string>

#include "Protocol.h"

struct TCommandEvent {
    enum class TKind {
        Reset,
        FirstSettingsByte,  // waits for the second byte of the pair
        Settings,           // the pair is complete; Settings holds it decoded
        Start,
        Unknown,
    };

    TKind Kind = TKind::Unknown;
    std::optional<TTestSettings> Settings;

    bool operator==(const TCommandEvent&) const = default;
};

class TCommandParser {
public:
    TCommandEvent Feed(std::uint8_t byte);

private:
    enum class TState { Idle, AfterReset, AfterFirstSettingsByte };

    TState FState = TState::Idle;
    std::uint8_t FFirstSettingsByte = 0;
};

// "PR 2, tempo 90/min, left hand, random layout, 98 stimuli"
std::string DescribeSettings(const TTestSettings& settings);

// One log line for a received byte: "<- 0xFE reset".
std::string DescribeByte(std::uint8_t byte, const TCommandEvent& event);
