/*
 * Answers the plug-in's requests from the host's settings and document, keeping a trace on the
 * way: abort tests are counted, progress reports and colour picks are stored. A colour request
 * goes from its source space to RGB, is replaced by the next prepared answer if it is a pick, and
 * goes from RGB to the result space. Properties come back as a plain number or as a new handle
 * from the host's table.
 */
#include "tools/filterhost/FilterHost.h"

#include <algorithm>

#include "framework/base/TryGrow.h"
#include "tools/filterhost/HostColorMath.h"

// The host's services: abort and progress, colour services and properties.

namespace {

// Components arrive as signed 16-bit values: -5 becomes 0 and 300 becomes 255.
uint8_t ClampComponent(int16_t value)
{
    return static_cast<uint8_t>(std::clamp<int16_t>(value, 0, 255));
}

}  // namespace

uint8_t FilterHost::OnTestAbort()
{
    ++m_abortCalls;
    // With abortAfter at 3 the first two calls return 0, the third and later ones 1. Zero or less
    // never aborts.
    return settings.abortAfter > 0 && m_abortCalls >= settings.abortAfter ? 1 : 0;
}

void FilterHost::OnProgress(int32_t done, int32_t total)
{
    // Only a record for reports: a report goes unrecorded without memory.
    (void)TryPushBack(m_progress, ProgressReport{done, total});
}

// The components are input and output in one array. They are written only at the very end, so
// every error or cancel leaves the plug-in's values as they were.
int16_t FilterHost::OnColorServices(ColorServicesInfo* info)
{
    if (info == nullptr) {
        return kHostBadParameters;
    }
    uint8_t rgb[3] = {0, 0, 0};
    uint8_t mode[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
        mode[k] = ClampComponent(info->colorComponents[k]);
    }
    switch (info->sourceSpace) {
    case kColorSpaceRGB: std::copy(mode, mode + 3, rgb); break;
    case kColorSpaceGray: rgb[0] = rgb[1] = rgb[2] = mode[0]; break;
    case kColorSpaceCMYK: CmykToRgb(mode, rgb); break;
    default: return kHostBadParameters;
    }
    if (info->selector == kColorServicesChooseColor) {
        PickRequest request{rgb[0], rgb[1], rgb[2], {}};
        if (info->pickerPrompt != nullptr) {
            // The prompt's first byte is its length and the text follows without needing a
            // terminator: 3, 'R', 'e', 'd' gives "Red".
            request.prompt.assign(reinterpret_cast<const char*>(info->pickerPrompt + 1), info->pickerPrompt[0]);
        }
        // Stored before an answer is looked for, so cancelled picks are on record as well.
        m_picks.push_back(request);
        if (settings.pickAnswers.empty()) {
            return kHostUserCanceled;
        }
        // Copied, not referenced, because pop_front destroys the element. Each pick uses up one
        // answer, a cancelling one included.
        const ColorPickAnswer answer = settings.pickAnswers.front();
        settings.pickAnswers.pop_front();
        if (answer.cancel) {
            return kHostUserCanceled;
        }
        rgb[0] = answer.red;
        rgb[1] = answer.green;
        rgb[2] = answer.blue;
    } else if (info->selector != kColorServicesConvertColor) {
        return kHostBadParameters;
    } else if (settings.colorConversionFails) {
        return kHostBadParameters;
    }
    // Components the result space does not use go back as 0; a grey result is one value and three
    // zeros.
    uint8_t out[4] = {0, 0, 0, 0};
    switch (info->resultSpace) {
    case kColorSpaceRGB: std::copy(rgb, rgb + 3, out); break;
    case kColorSpaceGray: out[0] = RgbToGrey(rgb[0], rgb[1], rgb[2]); break;
    case kColorSpaceCMYK: RgbToCmyk(rgb[0], rgb[1], rgb[2], out); break;
    default: return kHostBadParameters;
    }
    for (int k = 0; k < 4; ++k) {
        info->colorComponents[k] = out[k];
    }
    return kHostNoError;
}

int16_t FilterHost::OnGetProperty(uint32_t signature, uint32_t key, int32_t index, intptr_t* simple,
                                  HostHandle* complex)
{
    if (signature != kHostSig8BIM) {
        return kHostPropertyUndefined;
    }
    // A null result pointer does not match here and ends as an undefined property below.
    if (key == kPropRulerUnits && settings.rulerProperty && simple != nullptr) {
        *simple = settings.rulerUnit;
        return kHostNoError;
    }
    // Index and count refer to this one list, so a name that cannot be delivered still counts as a
    // channel and keeps its index.
    const std::vector<ChannelNameSpec> names = document.ReportedChannelNames();
    if (key == kPropNumberOfChannels && settings.channelCountProperty && simple != nullptr) {
        *simple = static_cast<intptr_t>(names.size());
        return kHostNoError;
    }
    if (key == kPropChannelName && complex != nullptr && index >= 0 && static_cast<size_t>(index) < names.size() &&
        names[static_cast<size_t>(index)].deliverable) {
        // The handle holds the bare characters: "Red" gives 3 bytes and no terminator, so the
        // handle's size is the name's length.
        const std::string& name = names[static_cast<size_t>(index)].name;
        *complex = m_handles.NewFromBytes(reinterpret_cast<const uint8_t*>(name.data()), name.size());
        return *complex != nullptr ? kHostNoError : kHostMemoryFull;
    }
    return kHostPropertyUndefined;
}
