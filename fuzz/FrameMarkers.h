#pragma once

// The 21 marker bytes of a result frame, written out here a second time rather than
// taken from the protocol code, so that a wrong table there shows up as a finding.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

struct TMarkerByte {
    std::size_t Offset;
    std::uint8_t Value;
};

inline constexpr std::size_t FrameSize = 328;
inline constexpr std::size_t RecordSlots = 98;

inline constexpr std::array<TMarkerByte, 21> FrameMarkers{{
    {0, 0xFF}, {3, 0xFF}, {6, 0xFF}, {9, 0xFF}, {10, 0x00}, {11, 0xFF}, {13, 0xFF},
    {14, 0xFF}, {15, 0xFF}, {310, 0x00}, {311, 0x00}, {312, 0xFF}, {313, 0xFF},
    {314, 0xFF}, {317, 0xFF}, {320, 0xFF}, {323, 0x00}, {324, 0x00}, {325, 0xFF},
    {326, 0xFF}, {327, 0xFF},
}};

// True when the bytes hold a whole frame's length and every marker has its value.
inline bool MarkersHold(std::span<const std::uint8_t> bytes)
{
    return bytes.size() >= FrameSize
        && std::all_of(FrameMarkers.begin(), FrameMarkers.end(),
                       [&](const TMarkerByte& marker) { return bytes[marker.Offset] == marker.Value; });
}
