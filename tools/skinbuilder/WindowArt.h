#pragma once
// What is drawn for one window while its skin is built: the decorated
// background, the layer that shows only where controls hide themselves, and
// the controls' normal state for the preview.
#include <set>
#include <string>
#include <vector>

#include "tools/skinbuilder/Canvas.h"
#include "tools/skinbuilder/LineReader.h"

struct WindowArt {
    std::string name;
    int width = 0;
    int height = 0;
    Canvas base;  // background decorations
    Canvas ghost;  // drawn into the background only, under controls that may vanish
    std::vector<Canvas> previewLayers;
    std::vector<PixelRect> interactive;  // where controls take the mouse
    std::set<std::string> elements;  // "folder>name" of every element, against duplicates
};
