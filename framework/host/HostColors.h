#pragma once
// The host's colours: its foreground and background colours as RGB, colour
// conversions through the host's colour services (with plain formulas when
// it has none), and picking a colour with the host's picker or, without it,
// the system's colour dialog. Colour words are 0xAABBGGRR with alpha 255.
#include <cstdint>

#include "framework/host/HostColor.h"
#include "platform/win32.h"

class HostCall;

class HostColors {
public:
    explicit HostColors(HostCall& call) : m_call(call) {}

    [[nodiscard]] bool GetForegroundColor(uint32_t& colour);
    [[nodiscard]] bool GetBackgroundColor(uint32_t& colour);
    [[nodiscard]] bool ModeColorToRgb(const uint8_t modeColor[4], uint32_t& colour);
    [[nodiscard]] bool PlanesToRgb(const uint8_t* const source[4], uint8_t* const destination[3], uint32_t count);
    [[nodiscard]] bool FillGreyAndCmyk(HostColor* colour);
    // True when a colour was chosen; the result is opaque.
    [[nodiscard]] bool PickColor(uint32_t* colour);
    [[nodiscard]] bool PickCustomColor(HostColor* colour);

    // plane x black / 255, rounded: the host's CMYK planes hold 255 for no
    // ink, so this is the light a CMYK plane leaves after the black.
    static uint8_t ApplyBlack(uint8_t plane, uint8_t black);

private:
    [[nodiscard]] bool ConvertColor(int16_t sourceSpace, int16_t resultSpace, const int16_t in[4], int16_t out[4]);
    [[nodiscard]] bool ModeColorOf(const uint8_t* modeColor, uint32_t& colour);
    HWND DialogOwner() const;

    HostCall& m_call;
    // The system colour dialog's custom colours, kept for the plug-in's life.
    COLORREF m_customColors[16] = {};
};
