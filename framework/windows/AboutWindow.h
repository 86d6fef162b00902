#pragma once
#include <cstdint>

#include "framework/windows/SkinWindow.h"

// A plug-in's About window: the about picture of the skin window "About". A
// click of either button or a key that gives a key code or a character
// closes it; it runs as the application's only window for the host's About
// call, or modally over the window whose help menu opened it. The plug-ins'
// About windows differ only in their skins.
class AboutWindow : public SkinWindow {
public:
    static constexpr const char* kSkinName = "About";

    bool OnLButtonDown(int16_t x, int16_t y, uint8_t flags) override;
    bool OnRButtonDown(int16_t x, int16_t y, uint8_t flags) override;
    bool OnKeyDown(uint8_t key, uint8_t flags) override;
    bool OnKeyUp(uint8_t key, uint8_t flags) override;
    bool OnChar(uint8_t character, uint8_t flags) override;

    // Opens the window modally over its opener and waits until it closes.
    static void RunOver(SkinWindow* owner);

private:
    void Close();

    // A key released here that went down before the window came (the Enter
    // that chose "About" in a menu) must not close it: only a key that went
    // down while the window was open counts on its way up.
    uint8_t m_keyDownSeen = 0;
};
