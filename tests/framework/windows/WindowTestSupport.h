/*
 * Turns the calls a window makes into short texts that a test can compare. The control and the
 * window double both append to an event list from their handlers, and Take() joins the list with
 * commas and empties it, so a test reads one string per step. The fixture surrounds each test with
 * a driver reset and a new global application. MakeWindow then creates a window, gives it a
 * background and shows it, and controls add a sprite of their own when they are created.
 */
#pragma once
// Shared pieces of the window tests: a fresh desktop and application per
// test, a plain window with a painted background, and a control that
// records what the window hands it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/imaging/Sprite.h"
#include "framework/windows/SkinApp.h"
#include "framework/windows/SkinControl.h"
#include "framework/windows/SkinWindow.h"
#include "platform/driver.h"
#include "platform/win32.h"

// Records every event; hit by its rectangle; draws one sprite of its colour.
class TestControl : public SkinControl {
public:
    // The type is assigned in the body because m_type belongs to the base class and cannot appear
    // in this initializer list.
    TestControl(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t type = kControlButton)
        : m_rect{left, top, right, bottom}
    {
        m_type = type;
    }

    // The base class runs first, even when failCreate is set, so a refused control has already
    // been given its owner and id. Such a control has no sprite and never reaches m_created.
    bool Create(SkinWindow* owner, int32_t id, const String& name, ResourceContainer* skin) override
    {
        EXPECT_TRUE(SkinControl::Create(owner, id, name, skin));
        if (failCreate) {
            SetError(kErrorBadSkin);
            return false;
        }
        if (!sprite.CreateRect(m_rect.left, m_rect.top, m_rect.right, m_rect.bottom, kRgba))
            return false;
        sprite.Fill(colour, 0x0F);
        // The window is handed the address of a member, so the control has to live for as long as
        // the window uses that sprite.
        owner->AddSprite(&sprite);
        m_created = 1;
        return true;
    }
    void GetRect(ControlRect& rect) override { rect = m_rect; }
    bool HitTestShape(int16_t x, int16_t y) override
    {
        // The right and bottom edges are outside: with left 10 and right 20, x is hit from 10 to
        // 19.
        return x >= m_rect.left && x < m_rect.right && y >= m_rect.top && y < m_rect.bottom;
    }
    bool OnTimer(uint16_t timer) override { return Log("timer " + std::to_string(timer)); }
    bool OnMouseMove(int16_t x, int16_t y, uint8_t) override
    {
        // The switch affects the record alone; the answer to the window is handleMove either way.
        if (logMoves)
            Log("move", x, y);
        return handleMove;
    }
    // Log returns true, so the event is recorded first and the result is then handleDown. The
    // other handlers written with && work the same way.
    bool OnLButtonDown(int16_t x, int16_t y, uint8_t) override { return Log("down", x, y) && handleDown; }
    bool OnLButtonUp(int16_t x, int16_t y, uint8_t) override { return Log("up", x, y) && handleUp; }
    bool OnMouseWheel(int16_t, int16_t, uint8_t, int16_t notches) override
    {
        return Log("wheel " + std::to_string(notches)) && handleWheel;
    }
    bool OnKeyDown(uint8_t key, uint8_t flags) override
    {
        return Log("keydown " + std::to_string(key) + " " + std::to_string(flags)) && handleKeys;
    }
    bool OnKeyUp(uint8_t key, uint8_t) override { return Log("keyup " + std::to_string(key)) && handleKeys; }
    bool OnChar(uint8_t c, uint8_t) override { return Log(std::string("char ") + char(c)) && handleKeys; }
    bool OnDoubleClick(int16_t, int16_t, uint8_t) override { return Log("double"); }
    bool OnTripleClick(int16_t, int16_t, uint8_t) override { return Log("triple"); }
    void SetFocus(bool gain) override
    {
        SkinControl::SetFocus(gain);
        Log(gain ? "focus" : "blur");
    }
    void SetCheck(uint8_t value, bool) override
    {
        // Replaces the base behaviour instead of extending it: the value is stored and logged, and
        // the second argument is ignored.
        m_check = value;
        Log("check " + std::to_string(value));
    }
    void SetGroupForTest(uint8_t group) { m_group = group; }

    // "down 5 6" followed by "up 5 6" comes back as "down 5 6,up 5 6"; a second call straight
    // after gives an empty string.
    std::string Take()
    {
        std::string all;
        for (const std::string& e : events)
            all += (all.empty() ? "" : ",") + e;
        events.clear();
        return all;
    }

    Sprite sprite;
    // Create paints the sprite with this value, so a test has to set it before then.
    uint32_t colour = 0xFF0000FF;
    bool failCreate = false;
    bool logMoves = false;
    // By default clicks and the wheel are taken, while moves and keys are declined after any
    // logging.
    bool handleMove = false, handleDown = true, handleUp = true, handleWheel = true, handleKeys = false;
    std::vector<std::string> events;

private:
    // The default x marks an event without coordinates. It lies outside the int16_t range, so no
    // position from a handler can be mistaken for it.
    bool Log(const std::string& e, int x = -99999, int y = 0)
    {
        events.push_back(x == -99999 ? e : e + " " + std::to_string(x) + " " + std::to_string(y));
        return true;
    }
    ControlRect m_rect;
};

// A window that records its own handlers.
class RecordingWindow : public SkinWindow {
public:
    bool OnLButtonDown(int16_t x, int16_t y, uint8_t) override { return Log("down " + Pt(x, y)); }
    bool OnLButtonUp(int16_t x, int16_t y, uint8_t) override { return Log("up " + Pt(x, y)); }
    bool OnDoubleClick(int16_t, int16_t, uint8_t) override { return Log("double"); }
    bool OnTripleClick(int16_t, int16_t, uint8_t) override { return Log("triple"); }
    bool OnKeyDown(uint8_t key, uint8_t flags) override
    {
        return Log("keydown " + std::to_string(key) + " " + std::to_string(flags));
    }
    bool OnKeyUp(uint8_t key, uint8_t) override { return Log("keyup " + std::to_string(key)); }
    bool OnTimer(uint16_t id) override { return Log("timer " + std::to_string(id)); }
    // acceptHover decides the answer whether or not the hover is logged.
    bool OnHoverControl(int32_t id) override
    {
        if (logHover)
            Log("hover " + std::to_string(id));
        return acceptHover;
    }
    bool OnMouseWheel(int16_t, int16_t, uint8_t, int16_t notches) override
    {
        return Log("wheel " + std::to_string(notches));
    }
    bool OnRButtonUp(int16_t, int16_t, uint8_t) override { return Log("rup") && handleRButtonUp; }
    bool OnContextMenu(int16_t, int16_t, uint8_t) override { return Log("context"); }
    bool OnControlNotify(uint16_t code, int32_t id, const char* name, uint8_t type, void* extra) override
    {
        // A null name is written as "-", so code 5 from control 7 of type 2 without a name reads
        // "notify 5 7 - 2".
        std::string e = "notify " + std::to_string(code) + " " + std::to_string(id) + " " + (name ? name : "-") + " " +
                        std::to_string(type);
        // The extra pointer is read as a uint16_t for this code alone; with other codes it is left
        // untouched.
        if (code == kNotifyMenuCommand && extra)
            e += " " + std::to_string(*static_cast<uint16_t*>(extra));
        return Log(e);
    }

    std::string Take()
    {
        std::string all;
        for (const std::string& e : events)
            all += (all.empty() ? "" : ",") + e;
        events.clear();
        return all;
    }

    std::vector<std::string> events;
    bool acceptHover = true;
    bool logHover = false;
    bool handleRButtonUp = false;

private:
    static std::string Pt(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
    bool Log(const std::string& e)
    {
        events.push_back(e);
        return true;
    }
};

// An answer for the stand-in's system user interface.
inline qx::driver::Answer Reply(int result, const std::string& text = std::string())
{
    qx::driver::Answer answer;
    answer.result = result;
    answer.text = text;
    return answer;
}

// A fresh desktop and a global application for each test.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset comes before the application is constructed, so nothing from an earlier test
        // is there when it starts.
        qx::driver::Reset();
        app = std::make_unique<SkinApp>();
        SkinApp::SetGlobal(app.get());
    }
    void TearDown() override
    {
        // The global pointer is cleared while the application still exists, so it never points at
        // a destroyed object; the driver is reset last.
        SkinApp::SetGlobal(nullptr);
        app.reset();
        qx::driver::Reset();
    }

    // A plain window (no skin) at (x, y) with a grey background sprite.
    bool MakeWindow(SkinWindow& window, Sprite& background, int32_t x, int32_t y, uint16_t w, uint16_t h,
                    SkinWindow* owner = nullptr, bool shadow = false)
    {
        if (!window.Create("Test", x, y, w, h, shadow, owner, false))
            return false;
        // A failed expectation is recorded but does not stop the function; only a failed window
        // Create returns false.
        EXPECT_TRUE(background.Create(0, 0, w, h, kRgb));
        background.Fill(0x00808080, 0x0F);
        // The background is filled and added before composing, and the window is shown last. The
        // caller owns the sprite and must keep it as long as the window uses it.
        window.AddSprite(&background);
        window.ComposeRect();
        window.Show();
        return true;
    }

    std::unique_ptr<SkinApp> app;
};
