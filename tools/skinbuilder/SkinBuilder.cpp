/*
 * Turns a parsed description into a list of records in memory, then stores that list in a
 * container on disk. Build runs first: it applies the global statements to the theme in order,
 * checks that the theme is complete, and only then lets the painters add the records of each
 * window. Write and WritePreview work from what Build left behind. A method that can fail returns
 * false and leaves the reason in m_error, which is also handed to the line readers and painters.
 */
#include "tools/skinbuilder/SkinBuilder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "framework/container/ContainerIndexer.h"
#include "framework/container/ResourceContainer.h"
#include "tools/skinbuilder/ElementPainter.h"
#include "tools/skinbuilder/LineReader.h"
#include "tools/skinbuilder/PngFile.h"
#include "tools/skinbuilder/WindowPainter.h"

namespace {

// An entry holds three modifier flags (bytes 0 to 2), a byte set to 1 (3), the key (4), a byte
// left zero (5), the command id (6 and 7) and the zero-terminated name (8 to 107).
constexpr size_t kAcceleratorSize = 108;
constexpr size_t kAcceleratorNameSize = 100;

// The numeric types share one 32-bit field, so the casts bring a value back to the width it was
// added with. A folder that already exists counts as success, because EnsureParents may have
// created it for an earlier, deeper record.
bool Store(ResourceContainer& c, const SkinRecord& record)
{
    String path(record.path.c_str());
    switch (record.type) {
    case kFolder: return c.GetType(path) == kFolder || c.CreateFolder(path);
    case kByte: return c.SetByte(path, uint8_t(record.integer));
    case kShort: return c.SetShort(path, int16_t(record.integer));
    case kInt: return c.SetInt(path, record.integer);
    default: return c.SetBlob(path, record.bytes.data(), uint32_t(record.bytes.size()));
    }
}

// Creates the missing folders above a path, outermost first. For "UIResources>Fonts>label" these
// are "UIResources" and then "UIResources>Fonts"; the last part is left to Store.
bool EnsureParents(ResourceContainer& c, const std::string& path)
{
    for (size_t at = path.find('>'); at != std::string::npos; at = path.find('>', at + 1)) {
        String parent(path.substr(0, at).c_str());
        if (c.GetType(parent) == kNoRecord && !c.CreateFolder(parent))
            return false;
    }
    return true;
}

}  // namespace

// A name with a slash is not searched for: an absolute path is taken as it is, and a relative one
// starts at the main description's folder even when an included file names it. The last candidate
// is returned without a check, so a missing font shows up only when Render fails.
std::string SkinBuilder::FindFontFile(const std::string& name) const
{
    if (name.find('/') != std::string::npos)
        return name[0] == '/' ? name : m_base + "/" + name;
    std::string beside = m_base + "/" + name;
    if (std::filesystem::exists(beside))
        return beside;
    return m_fontFolder + "/" + name;
}

// Both kinds of font end up in the theme, so "font" and "artfont" share one set of names; `record`
// decides whether the rendered blob also goes into the container. The line is checked before
// rendering, so a refused one adds no input, record or font.
bool SkinBuilder::Font(const DescriptionLine& line, bool record)
{
    LineReader r(line, m_error);
    if (!r.ExpectArgs(1, 1))
        return false;
    std::string name = r.Text(0);
    std::string file = r.Attr("file");
    const int size = r.AttrInt("size", 0, 1, 200);
    const int first = r.AttrInt("first", 32, 0, 255);
    const int last = r.AttrInt("last", 191, 0, 255);
    // The r.Ok() guards here and below keep a later message from replacing an error the reader has
    // already found.
    if (r.Ok() && (file.empty() || !r.Has("size")))
        return r.Fail("needs file=FONT.ttf and size=PIXELS");
    if (r.Ok() && first > last)
        return r.Fail("first must not be above last");
    // '>' separates the parts of a container path, so a name holding it would turn into a folder
    // with a record inside.
    if (r.Ok() && (name.empty() || name.find('>') != std::string::npos))
        return r.Fail("'" + name + "' is not a usable font name");
    if (r.Ok() && m_theme.Font(name))
        return r.Fail("font '" + name + "' is defined twice");
    if (!r.CheckAllUsed())
        return false;
    std::string path = FindFontFile(file);
    m_inputs.push_back(path);
    auto font = std::make_unique<ArtFont>();
    std::string error;
    if (!font->Render(path, uint32_t(size), uint8_t(first), uint8_t(last), error))
        return r.Fail(error);
    if (record && !m_records.AddCompressed("UIResources>Fonts>" + name, font->Blob().GetData(), font->Blob().GetSize()))
        return r.Fail("cannot compress the font");
    m_theme.AddFont(name, std::move(font));
    return true;
}

// Appends one fixed-size entry to m_accelerators; Build later compresses the whole table into a
// single record. "1 Ctrl+H NAME" sets byte 0 to 1, byte 3 to 1, byte 4 to 'H', byte 6 to 1, and
// puts NAME at byte 8.
bool SkinBuilder::Accelerator(const DescriptionLine& line)
{
    LineReader r(line, m_error);
    if (!r.ExpectArgs(3, 3))
        return false;
    const int id = r.Int(0, 0, 65535);
    std::string keys = r.Text(1);
    std::string name = r.Text(2);
    if (!r.CheckAllUsed())
        return false;
    // Starting from zeros supplies the flags of modifiers not given and the zero that ends the
    // name.
    uint8_t record[kAcceleratorSize] = {};
    // Splitting at '+' is why the plus key needs a word: "Ctrl++" yields "Ctrl" and an empty part,
    // which the key test refuses.
    std::stringstream parts(keys);
    std::string part;
    std::vector<std::string> tokens;
    while (std::getline(parts, part, '+'))
        tokens.push_back(part);
    // Keys beyond letters and digits as the framework names them: the
    // keypad's plus and minus are "Plus" and "_", the main keys "=" and "-".
    if (!tokens.empty() && tokens.back() == "Plus")
        tokens.back() = "+";
    static const std::string kPunctuation = "+=-_[];,./`'\\";
    const bool keyOk = !tokens.empty() && tokens.back().size() == 1 &&
                       (std::isalnum(static_cast<unsigned char>(tokens.back()[0])) ||
                        kPunctuation.find(tokens.back()[0]) != std::string::npos);
    if (!keyOk)
        return r.Fail("'" + keys + "' must end in one letter, digit or key sign, as Ctrl+Shift+S or Ctrl+[");
    // Everything before the last part is a modifier, and its slot is also its byte offset in the
    // entry. Their order is free: Shift+Ctrl+S and Ctrl+Shift+S give the same bytes.
    for (size_t i = 0; i + 1 < tokens.size(); ++i) {
        size_t slot = tokens[i] == "Ctrl" ? 0 : tokens[i] == "Alt" ? 1 : tokens[i] == "Shift" ? 2 : 3;
        if (slot == 3)
            return r.Fail("unknown modifier '" + tokens[i] + "' (Ctrl, Alt or Shift)");
        if (record[slot])
            return r.Fail("modifier '" + tokens[i] + "' given twice");
        record[slot] = 1;
    }
    if (name.size() >= kAcceleratorNameSize)
        return r.Fail("the command name is longer than 99 characters");
    record[3] = 1;
    // Letters are stored in upper case, so Ctrl+s and Ctrl+S are the same key.
    record[4] = uint8_t(std::toupper(static_cast<unsigned char>(tokens.back()[0])));
    record[6] = uint8_t(id & 0xFF);  // the command id is little-endian, unlike the container
    record[7] = uint8_t(id >> 8);
    std::copy(name.begin(), name.end(), record + 8);
    m_accelerators.insert(m_accelerators.end(), record, record + kAcceleratorSize);
    return true;
}

// Order matters for colours: one defined through another's name copies the value it has at that
// moment, so that name must stand above it. Repeating a colour replaces it, while repeating a font
// is an error.
bool SkinBuilder::Global(const DescriptionLine& line)
{
    LineReader r(line, m_error);
    const std::string& k = line.keyword;
    if (k == "color") {
        if (!r.ExpectArgs(2, 2) || !r.CheckAllUsed())
            return false;
        Color color;
        if (!m_theme.ParseColor(r.Text(1), color))
            return r.Fail("'" + r.Text(1) + "' is not a colour (#rrggbb, #rrggbbaa or a defined name)");
        m_theme.SetColor(r.Text(0), color);
        return true;
    }
    if (k == "font" || k == "artfont")
        return Font(line, k == "font");
    if (k == "accelerator")
        return Accelerator(line);
    if (k == "mark") {
        if (!r.ExpectArgs(1, 1) || !r.CheckAllUsed())
            return false;
        const std::string kind = r.Text(0);
        if (kind != "page" && kind != "piece")
            return r.Fail("'" + kind + "' is not a mark (page or piece)");
        m_theme.SetMark(kind == "page" ? SkinTheme::Mark::kPage : SkinTheme::Mark::kPiece);
        return true;
    }
    if (k == "editcolors") {
        std::string fill = r.Attr("fill"), text = r.Attr("text");
        if (!r.ExpectArgs(0, 0) || !r.CheckAllUsed())
            return false;
        if (!m_theme.ParseColor(fill, m_editFill) || !m_theme.ParseColor(text, m_editText))
            return r.Fail("needs fill=COLOUR and text=COLOUR");
        return true;
    }
    return r.Fail(k == "end" ? "'end' without a window" : "unknown statement");
}

// Runs once all globals are applied, walking name lists that end in a null pointer. Past this
// point painters may fetch these names unchecked; otherwise a missing colour would come out
// magenta and a missing font as a null pointer.
bool SkinBuilder::CheckTheme()
{
    for (const char* const* name = SkinTheme::kRequiredColors; *name; ++name) {
        if (!m_theme.HasColor(*name)) {
            m_error = std::string("the palette has no colour '") + *name + "'";
            return false;
        }
    }
    for (const char* const* name = SkinTheme::kRequiredFonts; *name; ++name) {
        if (!m_theme.Font(*name)) {
            m_error = std::string("no art font '") + *name + "' (artfont " + *name + " file=... size=...)";
            return false;
        }
    }
    return true;
}

// Expects a fresh builder: only the base folder and the error are reset, so fonts of an earlier
// Build would count as defined twice. All globals are applied before the first window is painted,
// so a colour written below a window still affects it.
bool SkinBuilder::Build(const SkinDescription& description)
{
    m_base = description.BaseFolder();
    m_error.clear();
    for (const DescriptionLine& line : description.Globals()) {
        if (!Global(line))
            return false;
    }
    if (!CheckTheme())
        return false;
    if (!m_accelerators.empty() &&
        !m_records.AddCompressed("UIResources>Accelerators", m_accelerators.data(), uint32_t(m_accelerators.size()))) {
        m_error = "cannot compress the accelerator table";
        return false;
    }
    ElementPainter elements(m_theme, m_records, m_error);
    elements.SetEditColors(m_editFill, m_editText);
    elements.SetSourceFolder(m_base, &m_inputs);
    for (const WindowBlock& block : description.Windows()) {
        WindowPainter window(m_theme, m_records, elements, m_error);
        window.SetSourceFolder(m_base, &m_inputs);
        if (!window.PaintWindow(block))
            return false;
        // A later window with the same name replaces the earlier preview.
        m_previews[window.Name()] = Preview{window.Preview(), window.Outline()};
    }
    if (description.Windows().empty()) {
        m_error = "the description has no window";
        return false;
    }
    return true;
}

// The names come sorted, as the map keeps them, not in the order of the description.
std::vector<std::string> SkinBuilder::WindowNames() const
{
    std::vector<std::string> names;
    for (const auto& entry : m_previews)
        names.push_back(entry.first);
    return names;
}

// The indexed form is made from a finished plain container: "main.skin" is first written as
// "main.skin.plain" and then converted.
bool SkinBuilder::Write(const std::string& output, bool indexed)
{
    const std::string plainPath = indexed ? output + ".plain" : output;
    {
        // The inner scope ends the container's life before the indexer opens the same file. Close
        // is called by hand so that a failure there can be reported.
        ResourceContainer container;
        if (!container.Open(plainPath.c_str(), kCreate)) {
            m_error = "cannot create " + plainPath + " (code " + std::to_string(container.GetError()) + ")";
            return false;
        }
        for (const SkinRecord& record : m_records.All()) {
            if (!EnsureParents(container, record.path) || !Store(container, record)) {
                m_error = "cannot store \"" + record.path + "\" (code " + std::to_string(container.GetError()) + ")";
                return false;
            }
        }
        if (!container.Close()) {
            m_error = "cannot write " + plainPath + " (code " + std::to_string(container.GetError()) + ")";
            return false;
        }
    }
    if (!indexed)
        return true;
    ContainerIndexer indexer;
    const bool ok = indexer.WriteFile(plainPath.c_str(), output.c_str());
    // The intermediate file is removed whether or not the indexing worked.
    std::remove(plainPath.c_str());
    if (!ok)
        m_error = "cannot write the indexed form of " + output + " (code " + std::to_string(indexer.GetError()) + ")";
    return ok;
}

bool SkinBuilder::WritePreview(const std::string& window, const std::string& pngPath)
{
    auto found = m_previews.find(window);
    if (found == m_previews.end()) {
        m_error = "no window '" + window + "' to preview";
        return false;
    }
    const Canvas& art = found->second.window;
    const int margin = 28;
    // The canvas starts at negative coordinates so that the art keeps its own origin. Art of 736
    // by 650 gives a canvas from -28,-28 to 764,678.
    Canvas shot(-margin, -margin, art.Width() + margin, art.Height() + margin);
    shot.Fill(Shape::Rect(-float(margin), -float(margin), float(art.Width() + margin), float(art.Height() + margin)),
              Paint::Vertical(-float(margin), float(art.Height() + margin), Color::FromBytes(0x6b, 0x70, 0x78),
                              Color::FromBytes(0x4a, 0x4e, 0x55)));
    // The shadow goes down before the art, which then covers the part of it beneath the window.
    shot.DropShadow(found->second.outline, 3, 5, 5, Color{0, 0, 0, 0.45f});
    shot.Draw(art);
    return PngFile::Write(pngPath, shot, m_error);
}
