#pragma once
// Draws the state images of every control kind of a window and writes their
// skin records (images, hit masks, slider paths, rectangles, group ids).
#include <string>
#include <vector>

#include "tools/skinbuilder/IconPainter.h"
#include "tools/skinbuilder/LineReader.h"
#include "tools/skinbuilder/SkinRecords.h"
#include "tools/skinbuilder/SkinTheme.h"
#include "tools/skinbuilder/WidgetLook.h"
#include "tools/skinbuilder/WindowArt.h"

// One state image of a face control: its key and what it shows.
struct StateImage {
    const char* key;
    VisualState state;
    bool on;
};

class ElementPainter {
public:
    ElementPainter(const SkinTheme& theme, SkinRecords& records, std::string& error);

    static bool IsElement(const std::string& keyword);
    // What an element adds to the window's background (edit frames).
    [[nodiscard]] bool DrawBackground(const DescriptionLine& line, WindowArt& art);
    [[nodiscard]] bool PaintElement(const DescriptionLine& line, WindowArt& art);

    // Edits show the programs' own colours in previews.
    void SetEditColors(const Color& fill, const Color& text) { m_editFill = fill, m_editText = text; }
    // Where relative source files are found; every file read is listed in `inputs`.
    void SetSourceFolder(const std::string& folder, std::vector<std::string>* inputs)
    {
        m_folder = folder;
        m_inputs = inputs;
    }

private:
    struct FaceKind {
        const char* folder;
        ButtonStyle style;
        const StateImage* images;
        size_t count;
    };

    [[nodiscard]] bool Dispatch(LineReader& r, WindowArt& art);
    // Buttons, check boxes and radio buttons: state images, hit mask, group.
    [[nodiscard]] bool FaceControl(LineReader& r, WindowArt& art, const FaceKind& kind);
    [[nodiscard]] bool Button(LineReader& r, WindowArt& art);
    [[nodiscard]] bool CheckBox(LineReader& r, WindowArt& art);
    [[nodiscard]] bool RadioButton(LineReader& r, WindowArt& art);
    [[nodiscard]] bool Edit(LineReader& r, WindowArt& art);
    void DrawPiecePicture(Canvas& canvas, float l, float t, float r, float b);
    void DrawKnob(Canvas& canvas, float l, float t, float r, float b);
    [[nodiscard]] bool PillOrFrame(LineReader& r, Canvas& normal, const PixelRect& rect);
    [[nodiscard]] bool Cells(LineReader& r, Canvas& normal, const PixelRect& rect);
    [[nodiscard]] bool StaticText(LineReader& r, WindowArt& art);
    [[nodiscard]] bool StaticImage(LineReader& r, WindowArt& art);
    void Badge(Canvas& normal, const PixelRect& rect, const std::string& title, const std::string& text);
    [[nodiscard]] bool DrawnImage(LineReader& r, Canvas& canvas, const PixelRect& rect);
    [[nodiscard]] bool Slider(LineReader& r, WindowArt& art);
    [[nodiscard]] bool ScrollBar(LineReader& r, WindowArt& art);
    [[nodiscard]] bool ListBox(LineReader& r, WindowArt& art);
    [[nodiscard]] bool Progress(LineReader& r, WindowArt& art);
    [[nodiscard]] bool Ruler(LineReader& r, WindowArt& art);
    [[nodiscard]] bool NamedRect(LineReader& r, WindowArt& art);

    // "UIResources>FOLDER>NAME", refused when the window already has it.
    [[nodiscard]] bool Folder(LineReader& r, WindowArt& art, const char* kind, std::string& out);
    [[nodiscard]] bool Image(const std::string& path, const Canvas& canvas, const PixelRect& rect);
    [[nodiscard]] bool Mask(const std::string& path, const Shape& shape, const PixelRect& rect);
    void RectRecords(const std::string& folder, const PixelRect& rect);
    [[nodiscard]] bool ReadButtonLook(LineReader& r, ButtonStyle fallback, ButtonStyle& style, SegmentPart& part,
                                      ButtonContent& content);
    // A face drawn into a canvas of the rectangle.
    Canvas Face(const PixelRect& rect, ButtonStyle style, SegmentPart part, VisualState state, bool on,
                const ButtonContent& content);
    // The hit mask: `hit=` rectangle (disc or rounded) or the face itself.
    [[nodiscard]] bool HitMask(LineReader& r, const std::string& folder, const PixelRect& rect, ButtonStyle style,
                               SegmentPart part, WindowArt& art);
    // Draws a text into the alpha of a canvas whose colours are already set,
    // as a static text shows it.
    void CutText(Canvas& canvas, const std::string& fontName, int x, int top, const std::string& text);

    const SkinTheme& m_theme;
    SkinRecords& m_records;
    std::string& m_error;
    WidgetLook m_look;
    IconPainter m_icons;
    std::string Resolve(const std::string& file);

    std::string m_folder = ".";
    std::vector<std::string>* m_inputs = nullptr;
    Color m_editFill{0.88f, 0.89f, 0.8f, 1};
    Color m_editText{0.69f, 0.01f, 0.01f, 1};
};
