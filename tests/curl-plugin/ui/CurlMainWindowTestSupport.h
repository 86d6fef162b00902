#pragma once
// The main window's tests: Quendle2's filter object in-process in a folder of
// its own with the shipped skin, run by filterhost with the Parameters
// selector so that Start opens the dialog, and worked through the stand-in
// driver one step per idle turn of the window's loop, as a user would.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "curl-plugin/CurlPlugin.h"
#include "curl-plugin/ui/CurlMainWindow.h"
#include "framework/container/ResourceContainer.h"
#include "framework/controls/Edit.h"
#include "framework/controls/Slider.h"
#include "framework/controls/StaticText.h"
#include "framework/host/PluginShell.h"
#include "framework/windows/SkinApp.h"
#include "platform/driver.h"
#include "tools/filterhost/FilterHost.h"
#include "tools/filterhost/HostWindow.h"

namespace mainwin {

inline std::string WindowsName(const std::filesystem::path& path)
{
    std::string text = "Z:" + path.string();
    for (char& c : text)
        if (c == '/')
            c = '\\';
    return text;
}

inline bool WritePng(const std::filesystem::path& path, const qx::driver::Image& image)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.rgba.data() + size_t(y) * image.width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

// The filter object with the test's folder in place of the module's.
class DialogPlugin : public CurlPlugin {
public:
    void OnStart() override
    {
        SetPluginFolder(String(folder.c_str()));
        CurlPlugin::OnStart();
    }

    std::string folder;
};

// Steps run one per idle turn of the program's loop, each with the main
// window; none left: the idle turn does nothing, which ends a run that can
// go no further.
class IdleSteps {
public:
    using Step = std::function<void(CurlMainWindow&)>;

    IdleSteps()
    {
        qx::driver::SetIdleHook([this](qx::driver::IdleContext context) { return Next(context); });
    }
    ~IdleSteps() { qx::driver::SetIdleHook(nullptr); }
    IdleSteps(const IdleSteps&) = delete;
    IdleSteps& operator=(const IdleSteps&) = delete;

    void Add(Step step) { m_steps.push_back(std::move(step)); }
    size_t Left() const { return m_steps.size(); }

    static CurlMainWindow* Window()
    {
        SkinApp* app = SkinApp::GetGlobal();
        return app != nullptr ? dynamic_cast<CurlMainWindow*>(app->GetMainWindow()) : nullptr;
    }

private:
    bool Next(qx::driver::IdleContext context)
    {
        if (context != qx::driver::IdleContext::GetMessage || m_steps.empty())
            return false;
        CurlMainWindow* window = Window();
        if (window == nullptr || window->GetHwnd() == nullptr)
            return false;
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        step(*window);
        return true;
    }

    std::deque<Step> m_steps;
};

class MainWindowTest : public ::testing::Test {
protected:
    static constexpr int32_t kWidth = 300;
    static constexpr int32_t kHeight = 200;

    void SetUp() override
    {
        qx::driver::Reset();
        m_folder = std::filesystem::temp_directory_path() /
                   ("qx_mainwin_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        std::filesystem::copy_file(QX_QUENDLE2_SKIN, m_folder / "resource.qxs4");
        CurlPlugin::SetDialogRunner(&CurlMainWindow::RunDialog);
        plugin.folder = WindowsName(m_folder) + "\\";
        s_shell = &shell;
        host.SetEntry(&Entry);
        host.SetHostWindow(hostWindow.Create("host"));
        host.settings.parameters = true;
        host.settings.filterCase = kFilterCaseEditableTransparencyNoSelection;
        MakeTarget(kHostModeRGB, kWidth, kHeight);
    }

    void TearDown() override
    {
        CurlPlugin::SetDialogRunner(nullptr);
        SkinApp::SetGlobal(nullptr);
        qx::driver::Reset();
        std::filesystem::remove_all(m_folder);
    }

    static void Entry(int16_t selector, void* record, intptr_t* data, int16_t* result)
    {
        s_shell->Main(selector, record, data, result);
    }

    // A layer of colour bands and a diagonal ramp, fully opaque.
    void MakeTarget(int16_t mode, int32_t width, int32_t height)
    {
        ASSERT_TRUE(host.document.target.Create(mode, width, height, true));
        HostImage& t = host.document.target;
        for (int k = 0; k < t.ColorPlanes(); ++k)
            for (int32_t y = 0; y < height; ++y)
                for (int32_t x = 0; x < width; ++x)
                    t.Plane(k)[size_t(y) * width + x] = uint8_t((x * (k + 1) + y * (3 - k)) & 0xFF);
    }

    // Runs the filter; the steps work the window while it is open.
    int16_t Run(IdleSteps& steps)
    {
        const int16_t result = host.RunFilter();
        stepsLeft = steps.Left();
        return result;
    }

    std::filesystem::path Folder() const { return m_folder; }
    std::filesystem::path ConfPath() const { return m_folder / "plugin.conf"; }

    // plugin.conf read after the run.
    bool OpenConf(ResourceContainer& conf) const
    {
        return conf.Open(String(WindowsName(ConfPath()).c_str()), kReadOnly);
    }
    CurlParams StoredParams() const
    {
        CurlParams params;
        params.SetDefaults();
        ResourceContainer conf;
        MemoryBuffer blob;
        if (OpenConf(conf) && conf.GetBlob(String("Values>AllCurlParams"), blob))
            params.Load(blob.GetData(), blob.GetSize());
        return params;
    }

    DialogPlugin plugin;
    PluginShell shell{plugin};
    HostWindow hostWindow;
    FilterHost host;
    size_t stepsLeft = 0;

private:
    static inline PluginShell* s_shell = nullptr;
    std::filesystem::path m_folder;
};

// ---- Finding and working the controls ----

inline SkinControl* Find(CurlMainWindow& w, const char* name, uint8_t type)
{
    for (int32_t i = 0; i < w.GetControlCount(); ++i) {
        SkinControl* control = w.GetControl(i);
        if (control != nullptr && control->GetType() == type && std::string(control->GetName()) == name)
            return control;
    }
    ADD_FAILURE() << "no control " << name;
    return nullptr;
}

inline Edit* EditOf(CurlMainWindow& w, const char* name)
{
    return static_cast<Edit*>(Find(w, name, kControlEdit));
}

inline Slider* SliderOf(CurlMainWindow& w, const char* name)
{
    return static_cast<Slider*>(Find(w, name, kControlSlider));
}

inline std::string TextOf(CurlMainWindow& w, const char* editName)
{
    return EditOf(w, editName)->GetText().CStr();
}

inline POINT ToScreen(CurlMainWindow& w, int32_t x, int32_t y)
{
    RECT rect{};
    w.GetScreenRect(rect);
    return POINT{rect.left + x, rect.top + y};
}

// The middle of a control that has a rectangle (buttons, edits, texts).
inline POINT CentreOf(CurlMainWindow& w, const char* name, uint8_t type)
{
    ControlRect rect;
    if (SkinControl* control = Find(w, name, type))
        control->GetRect(rect);
    return ToScreen(w, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
}

inline void ClickControl(CurlMainWindow& w, const char* name, uint8_t type = kControlButton)
{
    const POINT p = CentreOf(w, name, type);
    qx::driver::Click(p.x, p.y);
}

// Types into an edit box as a user does: a click gives it the focus and
// selects its text, typing replaces it.
inline void TypeInto(CurlMainWindow& w, const char* name, const std::string& text)
{
    const POINT p = CentreOf(w, name, kControlEdit);
    qx::driver::Click(p.x, p.y);
    qx::driver::Type(text);
}

// The screen point of the slider's point that carries the value.
inline POINT SliderPointOnScreen(CurlMainWindow& w, const char* name, int32_t value)
{
    const SliderPath& path = SliderOf(w, name)->GetPath();
    const int32_t index = path.IndexOfValue(value);
    const SliderPoint& point = path.GetPoint(uint16_t(index < 0 ? 0 : index));
    return ToScreen(w, point.x, point.y);
}

// Presses on the thumb, moves in steps and lets go over the value's point.
inline void DragSlider(CurlMainWindow& w, const char* name, int32_t value, int steps = 4)
{
    const POINT from = SliderPointOnScreen(w, name, SliderOf(w, name)->GetValue());
    const POINT to = SliderPointOnScreen(w, name, value);
    qx::driver::Drag(from.x, from.y, to.x, to.y, steps);
}

// A menu answered with the item of this text.
inline void ChooseFromMenu(const std::string& text)
{
    qx::driver::Answer answer;
    answer.text = text;
    qx::driver::QueueAnswer(qx::driver::kPopupMenu, answer);
}

inline void CancelMenu()
{
    qx::driver::QueueAnswer(qx::driver::kPopupMenu, qx::driver::Answer{});
}

inline void AnswerFile(const char* kind, const std::filesystem::path& path)
{
    qx::driver::Answer answer;
    answer.result = 1;
    answer.text = WindowsName(path);
    qx::driver::QueueAnswer(kind, answer);
}

inline void AnswerMessage()
{
    qx::driver::Answer ok;
    ok.result = IDOK;
    qx::driver::QueueAnswer(qx::driver::kMessageBox, ok);
}

// The items of the last menu shown: text, then "*" when ticked and "-" when
// greyed; separators as "|".
inline std::vector<std::string> LastMenu()
{
    const std::vector<qx::driver::JournalEntry> menus = qx::driver::JournalOf(qx::driver::kPopupMenu);
    std::vector<std::string> items;
    if (menus.empty())
        return items;
    for (const qx::driver::JournalItem& item : menus.back().items) {
        if (item.separator) {
            items.push_back("|");
            continue;
        }
        items.push_back(item.text + (item.checked ? "*" : "") + (item.grayed ? "-" : ""));
    }
    return items;
}

inline std::string LastMessage()
{
    const std::vector<qx::driver::JournalEntry> boxes = qx::driver::JournalOf(qx::driver::kMessageBox);
    return boxes.empty() ? std::string() : boxes.back().Field("text");
}

}  // namespace mainwin
