/*
 * Recognises the console's commands one byte at a time and words them for the log. Feed remembers
 * only whether the previous byte was a reset or the first half of a settings pair, so a pair is
 * understood only as two bytes straight after a reset.
 */
#include "CommandParser.h"

#include <cstdio>

namespace {

// Whether the byte can open a settings pair: paired with any valid second byte
// (that of the start-up choices) it must decode.
bool IsFirstSettingsByte(std::uint8_t byte)
{
    return DecodeSettings({byte, EncodeSettings(TTestSettings{})[1]}).has_value();
}

std::string Hex(std::uint8_t byte)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(byte));
    return text;
}

}  // namespace

TCommandEvent TCommandParser::Feed(std::uint8_t byte)
{
    const TState state = FState;
    // Every byte drops back to idle unless a branch below sets a new state, so an unexpected byte
    // breaks off a half-read pair.
    FState = TState::Idle;

    if (byte == CMD_RESET) {
        FState = TState::AfterReset;
        return {TCommandEvent::TKind::Reset, std::nullopt};
    }
    // Reset and start are tested before the pair, so they take effect even where its second byte
    // was due.
    if (byte == CMD_START)
        return {TCommandEvent::TKind::Start, std::nullopt};

    if (state == TState::AfterReset && IsFirstSettingsByte(byte)) {
        FFirstSettingsByte = byte;
        FState = TState::AfterFirstSettingsByte;
        return {TCommandEvent::TKind::FirstSettingsByte, std::nullopt};
    }
    if (state == TState::AfterFirstSettingsByte) {
        // A second byte that does not decode falls through to Unknown, and the pair needs a new
        // reset.
        if (const auto settings = DecodeSettings({FFirstSettingsByte, byte}))
            return {TCommandEvent::TKind::Settings, settings};
    }
    return {TCommandEvent::TKind::Unknown, std::nullopt};
}

std::string DescribeSettings(const TTestSettings& settings)
{
    return "PR " + std::to_string(settings.Programme) + ", tempo " + std::to_string(settings.Tempo) + "/min, "
        + (settings.Hand == THand::Right ? "right" : "left") + " hand, "
        + (settings.Layout == TLayout::Fixed ? "fixed" : "random") + " layout, "
        + std::to_string(settings.Stimuli) + " stimuli";
}

std::string DescribeByte(std::uint8_t byte, const TCommandEvent& event)
{
    std::string line = "<- " + Hex(byte) + " ";
    switch (event.Kind) {
    case TCommandEvent::TKind::Reset:
        return line + "reset";
    case TCommandEvent::TKind::FirstSettingsByte:
        return line + "settings, first byte";
    case TCommandEvent::TKind::Settings:
        // Feed fills Settings for this kind alone, so only this case may read it.
        return line + "settings, second byte: " + DescribeSettings(*event.Settings);
    case TCommandEvent::TKind::Start:
        return line + "start";
    case TCommandEvent::TKind::Unknown:
        break;
    }
    return line + "unknown byte";
}
