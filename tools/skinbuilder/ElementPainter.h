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
    bool DrawBackground(const DescriptionLine& line, WindowArt& art);
    bool PaintElement(const DescriptionLine& line, WindowArt& art);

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

    bool Dispatch(LineReader& r, WindowArt& art);
    // Buttons, check boxes and radio buttons: state images, hit mask, group.
    bool FaceControl(LineReader& r, WindowArt& art, const FaceKind& kind);
    bool Button(LineReader& r, WindowArt& art);
    bool CheckBox(LineReader& r, WindowArt& art);
    bool RadioButton(LineReader& r, WindowArt& art);
    bool Edit(LineReader& r, WindowArt& art);
    bool StaticText(LineReader& r, WindowArt& art);
    bool StaticImage(LineReader& r, WindowArt& art);
    void Badge(Canvas& normal, const PixelRect& rect, const std::string& title, const std::string& text);
    bool DrawnImage(LineReader& r, Canvas& canvas, const PixelRect& rect);
    bool Slider(LineReader& r, WindowArt& art);
    bool ScrollBar(LineReader& r, WindowArt& art);
    bool ListBox(LineReader& r, WindowArt& art);
    bool Progress(LineReader& r, WindowArt& art);
    bool Ruler(LineReader& r, WindowArt& art);
    bool NamedRect(LineReader& r, WindowArt& art);

    // "UIResources>FOLDER>NAME", refused when the window already has it.
    bool Folder(LineReader& r, WindowArt& art, const char* kind, std::string& out);
    bool Image(const std::string& path, const Canvas& canvas, const PixelRect& rect);
    bool Mask(const std::string& path, const Shape& shape, const PixelRect& rect);
    bool RectRecords(const std::string& folder, const PixelRect& rect);
    bool ReadButtonLook(LineReader& r, ButtonStyle fallback, ButtonStyle& style, SegmentPart& part,
                        ButtonContent& content);
    // A face drawn into a canvas of the rectangle.
    Canvas Face(const PixelRect& rect, ButtonStyle style, SegmentPart part, VisualState state, bool on,
                const ButtonContent& content);
    // The hit mask: `hit=` rectangle (disc or rounded) or the face itself.
    bool HitMask(LineReader& r, const std::string& folder, const PixelRect& rect, ButtonStyle style, SegmentPart part,
                 WindowArt& art);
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
