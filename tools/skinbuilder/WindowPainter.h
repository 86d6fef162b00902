#pragma once
// Builds one window of the skin: its background from the decorations of the
// description, its caption images and drag mask, and every control through
// the element painter; keeps a flattened preview of the window at rest.
#include <string>
#include <vector>

#include "tools/skinbuilder/ElementPainter.h"
#include "tools/skinbuilder/IconPainter.h"
#include "tools/skinbuilder/SkinDescription.h"
#include "tools/skinbuilder/SkinRecords.h"
#include "tools/skinbuilder/SkinTheme.h"
#include "tools/skinbuilder/WindowArt.h"

class WindowPainter {
public:
    WindowPainter(const SkinTheme& theme, SkinRecords& records, ElementPainter& elements, std::string& error);

    void SetSourceFolder(const std::string& folder, std::vector<std::string>* inputs)
    {
        m_folder = folder;
        m_inputs = inputs;
    }
    [[nodiscard]] bool PaintWindow(const WindowBlock& block);

    const std::string& Name() const { return m_art.name; }
    // The window as it first appears: background, active caption, controls.
    const Canvas& Preview() const { return m_preview; }
    // The window's outline, for the preview's shadow.
    Shape Outline() const;

private:
    static bool IsDecoration(const std::string& keyword);
    [[nodiscard]] bool Decorate(const DescriptionLine& line);
    [[nodiscard]] bool Caption(const DescriptionLine& line, const Canvas& background);
    [[nodiscard]] bool DragArea(const DescriptionLine& line);
    std::string Resolve(const std::string& file);

    const SkinTheme& m_theme;
    SkinRecords& m_records;
    ElementPainter& m_elements;
    std::string& m_error;
    IconPainter m_icons;
    std::string m_folder = ".";
    std::vector<std::string>* m_inputs = nullptr;
    WindowArt m_art;
    float m_radius = 0;
    Canvas m_caption;
    Canvas m_preview;
};
