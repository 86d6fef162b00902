#pragma once
#include <cstdint>

#include "framework/base/MemoryBuffer.h"
#include "framework/base/PixelRect.h"
#include "framework/controls/ListBox.h"
#include "framework/host/HintedDialog.h"
#include "framework/imaging/Sprite.h"
#include "jigsaw-plugin/ui/ChannelSelectMode.h"

class Button;
class CheckBox;
class HostBridge;
class RadioButton;
class ScrollBar;
class StaticText;

// What the channel list gives back after OK: the channel read at full size
// over the filter rectangle (one byte a pixel, rows top to bottom), the
// mode and whether the channel counts inverted.
struct ChannelChoice {
    ChannelSelectMode mode = ChannelSelectMode::kNew;
    bool invert = false;
    int32_t width = 0;
    int32_t height = 0;
    MemoryBuffer channel;
};

// The modal channel chooser of the main window's select-by-channel
// commands: the host selection, the colour channels and the layer
// transparency (or the host's own channel names), a preview of the chosen
// channel as a dark mask, the mode and the invert box. OK is refused while
// the chosen channel could not be read.
class ChannelListWindow : public HintedDialog {
public:
    static constexpr const char* kSkinName = "ChannelList";
    static constexpr const char* kPositionName = "ChannelList";
    static constexpr const char* kOpenerName = "MAIN";
    static constexpr const char* kHintKey = "ChannelsList";
    static constexpr const char* kSelectionItem = "- Current Selection";
    static constexpr int32_t kSelectionValue = -1;

    ChannelListWindow() : HintedDialog(kHintKey) {}
    ~ChannelListWindow() override = default;

    // Runs the window over the main window at its stored place; true with
    // the choice after OK. modesAllowed: something is selected now, so Add,
    // Subtract and Intersect are offered.
    static bool Run(SkinWindow* owner, HostBridge& bridge, bool modesAllowed, ChannelChoice& choice);

    void SetBridge(HostBridge* bridge, bool modesAllowed);
    // Moves the window's result out (after OK).
    void TakeChoice(ChannelChoice& choice);

    bool OnCreate(Compositor* compositor, uint16_t width, uint16_t height) override;
    bool OnMouseMove(int16_t x, int16_t y, uint8_t flags) override;
    bool OnControlNotify(uint16_t code, int32_t id, const char* name, uint8_t type, void* extra) override;

    // For tests and screenshots.
    ListBox* GetList() const { return m_list.Get(); }
    const Sprite& GetPreview() const { return m_preview; }
    const uint8_t* GetChannel() const { return m_channel.GetData(); }
    bool IsChannelReady() const { return m_channelReady != 0; }
    ChannelSelectMode GetMode() const { return m_mode; }

private:
    bool BuildControls();
    bool FillList();
    bool ReadChannel(int32_t value);
    void DrawPreview();
    // OK: refused while the chosen channel could not be read.
    void OnOk() override;

    int32_t m_listFont = -1;
    int32_t m_infoFont = -1;
    ControlRef<Button> m_close;
    ControlRef<Button> m_cancel;
    ControlRef<Button> m_ok;
    ControlRef<Button> m_help;
    ControlRef<ListBox> m_list;
    ControlRef<ScrollBar> m_bar;
    ControlRef<RadioButton> m_new;
    ControlRef<RadioButton> m_add;
    ControlRef<RadioButton> m_sub;
    ControlRef<RadioButton> m_inter;
    ControlRef<StaticText> m_statusText;
    ControlRef<CheckBox> m_invert;
    uint8_t m_hostNames = 0;
    PixelRect m_previewRect;
    Sprite m_preview;
    int32_t m_width = 0;
    int32_t m_height = 0;
    MemoryBuffer m_channel;
    // Whether the channel holds the chosen item's data: a failed read
    // leaves stale or partial bytes that OK must not hand on.
    uint8_t m_channelReady = 0;
    uint8_t m_modesAllowed = 0;
    ChannelSelectMode m_mode = ChannelSelectMode::kNew;
    uint8_t m_inverted = 0;
    uint8_t m_inPreview = 0;
};
