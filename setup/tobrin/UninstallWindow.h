#pragma once
// The uninstaller's window "Info": it reads Uninstall.conf, asks whether to
// uninstall the product and, on Yes, writes and starts the removal batch,
// then removes the start-menu shortcuts and the uninstall entry; the batch
// removes the files and folders after the program has exited. What could
// not be removed is reported in the window.
#include <cstdint>

#include "framework/base/String.h"
#include "framework/windows/SkinWindow.h"
#include "setup/UninstallRecord.h"

class Button;
class RemoverBatch;
class StaticText;

class UninstallWindow : public SkinWindow {
public:
    static constexpr const char* kSkinName = "Info";
    static constexpr const char* kNoRecordText = "Cannot open uninstall script...";
    static constexpr const char* kDamagedText = "The uninstall script is damaged...";
    static constexpr const char* kRootText = "An uninstall script in the root of a drive\nis not used...";

    UninstallWindow() = default;
    ~UninstallWindow() override = default;

    void Destroy() override;
    bool HitDragArea(int16_t x, int16_t y) override;
    bool OnCreate(Compositor* compositor, uint16_t width, uint16_t height) override;
    bool OnTimer(uint16_t id) override;
    bool OnControlNotify(uint16_t code, int32_t id, const char* name, uint8_t type, void* extra) override;

    // Yes: true when everything was removed or handed to the batch; false
    // when something was left or the record's entries were refused, and
    // the window then says what.
    bool Uninstall();

    // Where Uninstall.conf is looked for: beside the program, then in the
    // current folder. False when neither exists.
    static bool FindRecord(String& path);

private:
    void ShowText(const char* text);
    bool WriteBatchAt(const RemoverBatch& lines, const String& path);
    bool WriteBatch(const RemoverBatch& lines);
    bool StartBatch();
    bool RemoveShortcuts();
    bool RemoveUninstallEntry();
    String RemoveShortcutsAndEntry();
    String Report(const String& left) const;

    ControlRef<StaticText> m_text;
    ControlRef<Button> m_cancel;
    ControlRef<Button> m_yes;
    int32_t m_fontId = -1;
    UninstallRecord m_record;
    uint8_t m_recordRead = 0;
    String m_batchPath;
};
