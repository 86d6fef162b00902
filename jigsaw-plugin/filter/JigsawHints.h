#pragma once
#include <cstdint>

// The status-line hints of every jigsaw window: the text for the element
// under the mouse by the asking window's key, the element's skin name (a
// control's or a zone's; empty over nothing), the main window's mode and
// the element's control type (kNoControl over nothing, kZone for a zone).
// The texts are Windows-1252 bytes with line-feed line breaks.
class JigsawHints {
public:
    static constexpr const char* kMainKey = "Main";
    static constexpr const char* kCutterKey = "Cutter";
    static constexpr const char* kChannelsKey = "ChannelsList";
    static constexpr const char* kPreferencesKey = "Preferences";
    static constexpr const char* kPresetsKey = "PresetsManager";
    static constexpr const char* kEffectKey = "Effect";
    static constexpr uint8_t kNoControl = 0x80;
    static constexpr uint8_t kZone = 0xFF;

    static const char* Find(const char* windowKey, const char* element, uint8_t mode, uint8_t controlType);

private:
    static const char* FindMain(const char* element, uint8_t mode, uint8_t controlType);
};
