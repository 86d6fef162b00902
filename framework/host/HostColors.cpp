/*
 * Converts colours between the host's image mode, RGB, grey and CMYK, and lets the user pick one.
 * Single colours go through the host's colour service where a conversion is needed, while whole
 * planes are converted here by arithmetic. Missing arguments and unsupported modes set the shared
 * error code; a missing or failing service and a cancelled picker just return false. Colours given
 * back as words are opaque.
 */
#include "framework/host/HostColors.h"

#include <algorithm>
#include <cstring>

#include "framework/base/ErrorCode.h"
#include "framework/host/HostCall.h"
#include "framework/windows/SkinApp.h"
#include "framework/windows/SkinWindow.h"

namespace {

uint32_t MakeColorWord(uint8_t red, uint8_t green, uint8_t blue)
{
    // Red lies in the lowest byte: 255, 128, 0 gives 0xFF0080FF.
    return uint32_t(red) | (uint32_t(green) << 8) | (uint32_t(blue) << 16) | 0xFF000000u;
}

}  // namespace

uint8_t HostColors::ApplyBlack(uint8_t plane, uint8_t black)
{
    // Scales a plane by the black plane, both holding 255 for no ink, and rounds to the nearest:
    // 200 with black 128 is 25727 / 255 = 100. Black 255 leaves the plane unchanged and black 0
    // gives 0.
    return static_cast<uint8_t>((plane * black + 127u) / 255u);
}

bool HostColors::ConvertColor(int16_t sourceSpace, int16_t resultSpace, const int16_t in[4], int16_t out[4])
{
    // Fails without setting an error, because FillGreyAndCmyk has its own fallback for this case.
    if (m_call.Filter() == nullptr || m_call.Filter()->colorServices == nullptr) {
        return false;
    }
    ColorServicesInfo info = {};
    info.infoSize = sizeof info;
    info.selector = kColorServicesConvertColor;
    info.sourceSpace = sourceSpace;
    info.resultSpace = resultSpace;
    // The service works in place: these four components carry the input and, after the call, the
    // result.
    std::memcpy(info.colorComponents, in, sizeof info.colorComponents);
    if (m_call.Filter()->colorServices(&info) != kHostNoError) {
        return false;
    }
    std::memcpy(out, info.colorComponents, sizeof info.colorComponents);
    return true;
}

bool HostColors::FillGreyAndCmyk(HostColor* colour)
{
    if (colour == nullptr || m_call.Filter() == nullptr) {
        m_call.Errors().SetError(kErrorBadArgument);
        return false;
    }
    const int16_t rgb[4] = {colour->red, colour->green, colour->blue, 0};
    int16_t out[4] = {};
    if (ConvertColor(kColorSpaceRGB, kColorSpaceGray, rgb, out)) {
        colour->grey = static_cast<uint8_t>(out[0]);
    } else {
        // The plain mean stands in for the service. The sum is taken as int and cannot overflow a
        // byte: 200, 100, 30 gives 110.
        colour->grey = static_cast<uint8_t>((colour->red + colour->green + colour->blue) / 3);
    }
    if (ConvertColor(kColorSpaceRGB, kColorSpaceCMYK, rgb, out)) {
        colour->cyan = static_cast<uint8_t>(out[0]);
        colour->magenta = static_cast<uint8_t>(out[1]);
        colour->yellow = static_cast<uint8_t>(out[2]);
        colour->black = static_cast<uint8_t>(out[3]);
    } else {
        // The host's CMYK planes hold 255 for no ink: the naive separation
        // (ink = 255 - light, no black) is stored the same way.
        colour->cyan = static_cast<uint8_t>(colour->red);
        colour->magenta = static_cast<uint8_t>(colour->green);
        colour->yellow = static_cast<uint8_t>(colour->blue);
        colour->black = 255;
    }
    // True even when both conversions fell back, so success does not tell where the values came
    // from.
    return true;
}

HWND HostColors::DialogOwner() const
{
    const SkinApp* app = SkinApp::GetGlobal();
    // The dialog belongs over the plug-in's main window when that has a handle, otherwise over the
    // host's.
    if (app != nullptr && app->GetMainWindow() != nullptr && app->GetMainWindow()->GetHwnd() != nullptr) {
        return app->GetMainWindow()->GetHwnd();
    }
    return m_call.GetOwnerWindow();
}

bool HostColors::PickColor(uint32_t* colour)
{
    if (colour == nullptr || m_call.Filter() == nullptr) {
        m_call.Errors().SetError(kErrorBadArgument);
        return false;
    }
    // The alpha byte of the incoming word is ignored; the chosen colour gets 255.
    const uint8_t red = static_cast<uint8_t>(*colour);
    const uint8_t green = static_cast<uint8_t>(*colour >> 8);
    const uint8_t blue = static_cast<uint8_t>(*colour >> 16);
    if (m_call.Filter()->colorServices != nullptr) {
        ColorServicesInfo info = {};
        info.infoSize = sizeof info;
        info.selector = kColorServicesChooseColor;
        info.sourceSpace = kColorSpaceRGB;
        info.resultSpace = kColorSpaceRGB;
        info.colorComponents[0] = red;
        info.colorComponents[1] = green;
        info.colorComponents[2] = blue;
        // A refusal, which includes the user's cancel, ends here with the colour untouched. The
        // system dialog is used only when the host has no colour service, so the user does not
        // meet a second picker.
        if (m_call.Filter()->colorServices(&info) != kHostNoError) {
            return false;
        }
        *colour = MakeColorWord(static_cast<uint8_t>(std::clamp<int16_t>(info.colorComponents[0], 0, 255)),
                                static_cast<uint8_t>(std::clamp<int16_t>(info.colorComponents[1], 0, 255)),
                                static_cast<uint8_t>(std::clamp<int16_t>(info.colorComponents[2], 0, 255)));
        return true;
    }
    CHOOSECOLORA dialog = {};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = DialogOwner();
    // RGB packs red lowest, as the colour word does, but leaves the top byte 0; the word is
    // therefore rebuilt from its parts afterwards.
    dialog.rgbResult = RGB(red, green, blue);
    // The dialog writes the user's custom colours back into this array; as a member it keeps them
    // for the next call on this object.
    dialog.lpCustColors = m_customColors;
    dialog.Flags = CC_RGBINIT | CC_FULLOPEN | CC_ANYCOLOR;
    // Zero stands for cancel as well as for an error, and either leaves the colour as it was.
    if (!ChooseColorA(&dialog)) {
        return false;
    }
    *colour = MakeColorWord(GetRValue(dialog.rgbResult), GetGValue(dialog.rgbResult), GetBValue(dialog.rgbResult));
    return true;
}

bool HostColors::PickCustomColor(HostColor* colour)
{
    if (colour == nullptr) {
        m_call.Errors().SetError(kErrorBadArgument);
        return false;
    }
    uint32_t word = MakeColorWord(colour->red, colour->green, colour->blue);
    // Also catches a missing filter record. On failure none of the eight fields has changed.
    if (!PickColor(&word)) {
        return false;
    }
    colour->red = static_cast<uint8_t>(word);
    colour->green = static_cast<uint8_t>(word >> 8);
    colour->blue = static_cast<uint8_t>(word >> 16);
    // Grey and CMYK still belong to the old colour at this point and have to be derived anew from
    // the new RGB.
    return FillGreyAndCmyk(colour);
}

bool HostColors::ModeColorToRgb(const uint8_t modeColor[4], uint32_t& colour)
{
    if (modeColor == nullptr || m_call.Filter() == nullptr) {
        m_call.Errors().SetError(kErrorBadArgument);
        return false;
    }
    if (m_call.Filter()->colorServices == nullptr) {
        return false;
    }
    int16_t source = 0;
    // The image mode tells how the four bytes are to be read. Any mode but these three is refused
    // with an error, as there is no source space to name.
    switch (m_call.Filter()->imageMode) {
    case kHostModeGrayScale: source = kColorSpaceGray; break;
    case kHostModeRGB: source = kColorSpaceRGB; break;
    case kHostModeCMYK: source = kColorSpaceCMYK; break;
    default: m_call.Errors().SetError(kErrorBadArgument); return false;
    }
    // All four bytes are read in every mode, so even a grey colour needs an array of four.
    const int16_t in[4] = {modeColor[0], modeColor[1], modeColor[2], modeColor[3]};
    int16_t out[4] = {};
    if (!ConvertColor(source, kColorSpaceRGB, in, out)) {
        return false;
    }
    colour = MakeColorWord(static_cast<uint8_t>(out[0]), static_cast<uint8_t>(out[1]), static_cast<uint8_t>(out[2]));
    return true;
}

bool HostColors::ModeColorOf(const uint8_t* modeColor, uint32_t& colour)
{
    // The two getters below pass null when there is no record, so this test has to come before
    // modeColor is read.
    if (m_call.Filter() == nullptr) {
        m_call.Errors().SetError(kErrorBadArgument);
        return false;
    }
    // RGB needs no conversion and so works without the colour service: 10, 20, 30 gives
    // 0xFF1E140A. Other modes depend on the service.
    if (m_call.Filter()->imageMode == kHostModeRGB) {
        colour = MakeColorWord(modeColor[0], modeColor[1], modeColor[2]);
        return true;
    }
    return ModeColorToRgb(modeColor, colour);
}

bool HostColors::GetForegroundColor(uint32_t& colour)
{
    return ModeColorOf(m_call.Filter() != nullptr ? m_call.Filter()->foreColor : nullptr, colour);
}

bool HostColors::GetBackgroundColor(uint32_t& colour)
{
    return ModeColorOf(m_call.Filter() != nullptr ? m_call.Filter()->backColor : nullptr, colour);
}

bool HostColors::PlanesToRgb(const uint8_t* const source[4], uint8_t* const destination[3], uint32_t count)
{
    // Only the arrays themselves are tested. The planes the mode uses must each hold count bytes.
    if (m_call.Filter() == nullptr || source == nullptr || destination == nullptr) {
        m_call.Errors().SetError(kErrorBadArgument);
        return false;
    }
    switch (m_call.Filter()->imageMode) {
    case kHostModeGrayScale:
        // Grey reads source[0] alone and repeats it in red, green and blue.
        for (int k = 0; k < 3; ++k) {
            std::memcpy(destination[k], source[0], count);
        }
        return true;
    case kHostModeRGB:
        // The copies are made with memcpy, so a destination plane must not overlap its source.
        for (int k = 0; k < 3; ++k) {
            std::memcpy(destination[k], source[k], count);
        }
        return true;
    case kHostModeCMYK:
        // With 255 for no ink, cyan, magenta and yellow already read as red, green and blue light,
        // and black only dims them: cyan 200 under black 128 gives red 100. This is plain
        // arithmetic, so results can differ from ModeColorToRgb, which asks the host.
        for (int k = 0; k < 3; ++k) {
            for (uint32_t i = 0; i < count; ++i) {
                destination[k][i] = ApplyBlack(source[k][i], source[3][i]);
            }
        }
        return true;
    default: m_call.Errors().SetError(kErrorBadArgument); return false;
    }
}
