#pragma once
// Builds a skin container from its description: the palette and fonts, the
// accelerator table, and every window with its controls; writes the
// container in the plain or the indexed form, and previews of the windows.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/skinbuilder/Canvas.h"
#include "tools/skinbuilder/SkinDescription.h"
#include "tools/skinbuilder/SkinRecords.h"
#include "tools/skinbuilder/SkinTheme.h"

class SkinBuilder {
public:
    // Font files named without a folder are looked for beside the
    // description, then in this folder.
    void SetFontFolder(const std::string& folder) { m_fontFolder = folder; }

    [[nodiscard]] bool Build(const SkinDescription& description);
    [[nodiscard]] bool Write(const std::string& output, bool indexed);
    // The window at rest on a neutral backdrop with its shadow, as a PNG.
    [[nodiscard]] bool WritePreview(const std::string& window, const std::string& pngPath);

    // Every file the description made the build read.
    const std::vector<std::string>& Inputs() const { return m_inputs; }
    std::vector<std::string> WindowNames() const;
    const std::string& Error() const { return m_error; }

private:
    struct Preview {
        Canvas window;
        Shape outline = Shape::Rect(0, 0, 0, 0);
    };

    [[nodiscard]] bool Global(const DescriptionLine& line);
    [[nodiscard]] bool Font(const DescriptionLine& line, bool record);
    [[nodiscard]] bool Accelerator(const DescriptionLine& line);
    [[nodiscard]] bool CheckTheme();
    std::string FindFontFile(const std::string& name) const;

    std::string m_base = ".";
    std::string m_fontFolder = "/usr/share/fonts/truetype/dejavu";
    SkinTheme m_theme;
    SkinRecords m_records;
    std::vector<uint8_t> m_accelerators;
    Color m_editFill = Color::FromBytes(0xE1, 0xE3, 0xCB);
    Color m_editText = Color::FromBytes(0xB1, 0x03, 0x03);
    std::map<std::string, Preview> m_previews;
    std::vector<std::string> m_inputs;
    std::string m_error;
};
