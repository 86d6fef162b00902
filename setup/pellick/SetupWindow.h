#pragma once
// The setup's only window, the wizard built from the skin window "Main": a
// short intro on its display, the licence agreement, the destination page
// with the read-me beside it, the install with its progress, and an exit
// animation. Its skin controls are shown and hidden by enabling and
// disabling them (every one has disabled opacity 0 until it is greyed);
// the destination path is a native EDIT coloured like the display.
#include <cstdint>

#include "framework/base/String.h"
#include "framework/imaging/GdiHandle.h"
#include "framework/windows/SkinWindow.h"
#include "setup/pellick/SetupDefaults.h"
#include "setup/pellick/TextLineTable.h"

class File;
class MemoryBuffer;
class SetupApp;
class UninstallRecord;

// What SetupWindow::Install answers.
enum InstallResult : uint8_t {
    kInstallAborted = 0,  // after a message: unreadable payload, Abort, a failed write
    kInstallDone = 1,
    kInstallFolderFailed = 2,  // the destination or a sub-folder cannot be made
};

class SetupWindow : public SkinWindow {
public:
    static constexpr const char* kSkinName = "Main";
    static constexpr int32_t kLinesPerPage = 21;
    // The native edit's place in the window, and its colours.
    static constexpr int kEditX = 56, kEditY = 106, kEditWidth = 363, kEditHeight = 19;
    static constexpr COLORREF kEditBack = 8234144;  // red 160, green 164, blue 125
    static constexpr COLORREF kEditText = 790544;  // red 16, green 16, blue 12
    static constexpr COLORREF kGreyedBack = 6982792;  // red 136, green 140, blue 106
    static constexpr COLORREF kGreyedText = 6323835;  // red 123, green 126, blue 96
    static constexpr uint8_t kGreyOpacity = 80;

    // The skin controls, in the order they are made.
    enum Control : uint8_t {
        kCooler,
        kLcd,
        kTestingMsg,
        kStartingMsg,
        kLogo,
        kHeader,
        kBigText,
        kCancel,
        kAgree,
        kInstall,
        kReadMe,
        kBack,
        kLineTop,
        kLineBottom,
        kAgreementScroll,
        kEditPlace,
        kLineMiddle,
        kSetupTxtDest,
        kSetupTxtSpace,
        kSetupTxtAddIcons,
        kSetupTxtNotes,
        kAddIcons,
        kBrowse,
        kFinish,
        kProgress,
        kProgCover,
        kInstStatus,
        kControlCount
    };
    // The wizard's own timers.
    enum Timer : uint16_t {
        kTimerCooler = 1,
        kTimerIntro = 2,
        kTimerCoolerOff = 3,
        kTimerLcdOff = 4,
        kTimerTick = 5,
        kTimerGone = 6,
        kTimerTesting = 7,
        kTimerLogo = 8
    };

    explicit SetupWindow(SetupApp& app);
    ~SetupWindow() override;

    // Virtual operations.
    void Destroy() override;
    bool HitDragArea(int16_t x, int16_t y) override;
    bool OnCreate(Compositor* compositor, uint16_t width, uint16_t height) override;
    bool Paint(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom) override;
    bool OnTimer(uint16_t id) override;
    bool OnMouseMove(int16_t x, int16_t y, uint8_t flags) override;
    bool OnLButtonDown(int16_t x, int16_t y, uint8_t flags) override;
    bool OnMouseWheel(int16_t x, int16_t y, uint8_t flags, int16_t notches) override;
    bool OnKeyDown(uint8_t key, uint8_t flags) override;
    bool OnControlNotify(uint16_t code, int32_t id, const char* name, uint8_t type, void* extra) override;

    // The path edit.
    void SetEditText(const String& text);
    String GetEditText() const;
    HWND GetEditWindow() const { return m_edit; }
    // What the window's own painting leaves out: everything but the edit.
    HRGN GetClipRegion() const { return m_clipRegion.Get(); }

    // Pages.
    void ShowAgreement();
    void OnAgree();
    void ShowDestinationPage();
    void ShowReadMe();
    void OnInstallClicked();
    void StartExit();
    void SplitTextLines();

    // Destination and space (SetupWindowDestination.cpp).
    void ReadDefaults();
    bool GetProgramFilesFolder();
    bool DetectHostPluginFolder();
    static String JoinDestination(const String& base, const String& additional);
    void OnBrowse();
    void UpdateSpaceInfo();
    static String FormatAvailable(int32_t freeMegabytes);
    static String FormatRequired(uint32_t kilobytes);

    // The install (SetupWindowInstall.cpp).
    InstallResult Install();

    // State, for the program's tests.
    SkinControl* GetControlOf(Control control) const;
    const String& GetDestination() const { return m_destination; }
    const String& GetShortcutGroup() const { return m_groupName; }
    const TextLineTable& GetLines() const { return m_lines; }
    bool IsIntroDone() const { return m_introDone != 0; }
    bool IsInstalling() const { return m_installing != 0; }
    bool IsEditShown() const { return m_editShown != 0; }
    bool IsSpaceInfoDirty() const { return m_spaceDirty != 0; }

private:
    static LRESULT CALLBACK EditColorProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    bool CreateEdit();
    void CreateControls();
    // The control as its own class; null when it is missing or of another class.
    template <class T>
    T* ControlAs(Control control) const
    {
        ControlRef<T> typed;
        typed.Bind(GetControlOf(control));
        return typed.Get();
    }
    bool IsEnabled(Control control) const;
    // hide: disabled opacity 0, disabled, redrawn; grey: disabled opacity
    // 80, disabled; show: enabled.
    void HideControl(Control control);
    void GreyControl(Control control);
    void ShowControl(Control control);
    // The progress bar's own sprite hides with the control.
    void HideProgressBar();
    void Redraw(Control control);
    void ShowEdit(bool show);
    void SetStatus(const char* text);
    void ShowBigText(uint32_t firstLine);
    void LoadPage(const char* key);
    void OnceTimer(uint16_t id);
    void TickTesting();
    void TickLogo();
    void TickMain();

    // Install helpers (SetupWindowInstall.cpp).
    // A message with the folder, then back to the destination page.
    InstallResult FolderFailed(const char* format, const String& folder);
    InstallResult InternalError();
    bool CreateTarget(const String& path, const String& destination, File& file, bool& skipped);
    bool WritePayload(const String& path, File& file, const MemoryBuffer& data, uint32_t chunk, uint32_t total,
                      uint32_t index, uint32_t& written);
    void SetProgress(double value);
    // Whether the file of payload entry `index` was written and gets a shortcut (at `target`).
    bool WantsShortcut(uint32_t index, String& target) const;
    bool MakeShortcut(uint32_t index, const String& target, const String& destination);
    void MakeShortcuts(const String& destination, int32_t uninstaller, UninstallRecord& record);
    bool WriteUninstallRecord(const String& destination, const char* log, UninstallRecord& record);
    void RegisterUninstaller(const String& product, const String& uninstaller);

    SetupApp& m_app;
    ControlRef<SkinControl> m_controls[kControlCount];
    int32_t m_fontHeader = -1;
    int32_t m_fontRegular = -1;
    int32_t m_fontBold = -1;

    HWND m_edit = nullptr;
    GdiHandle<HFONT> m_editFont;
    GdiHandle<HRGN> m_clipRegion;
    GdiHandle<HBRUSH> m_editBrush;
    GdiHandle<HBRUSH> m_greyedBrush;
    WNDPROC m_previousProc = nullptr;
    uint8_t m_editShown = 0;

    String m_setupName;
    String m_additionalFolder;
    String m_destination;
    String m_groupName;
    String m_pageText;
    TextLineTable m_lines;

    SetupDefaults m_defaults;
    uint32_t m_requiredKb = 0;

    uint8_t m_coolerOn = 0;
    uint8_t m_coolerOff = 0;
    uint8_t m_lcdOn = 0;
    uint8_t m_lcdOff = 0;
    uint8_t m_logoFaded = 0;
    uint8_t m_introDone = 0;
    uint8_t m_coolerTicks = 0;
    uint32_t m_testingBlinks = 0;
    uint8_t m_logoOpacity = 255;

    uint8_t m_installing = 0;
    uint8_t m_spaceDirty = 1;
    uint8_t m_installWasEnabled = 1;
};
