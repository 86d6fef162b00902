#pragma once

#include "framework/base/PixelRect.h"

class JigsawFilter;
class PlanarImage;
class Sprite;
struct HostImageInfo;

// The image the main window shows in Layout mode: the host's work
// rectangle read as RGBA (grey, RGB and CMYK planes turned into RGB) with
// the filter's coverage as its alpha, and its thumbnail in the navigator.
class WorkingImage {
public:
    // False when the rectangle cannot be read or held; an image mode
    // without RGB (or a failed conversion) sets the host's bad-parameters
    // result too.
    static bool Load(JigsawFilter& filter, const HostImageInfo& info, PlanarImage& image);
    // The image resized and sharpened to the navigator's frame (less its
    // margin), opaque, drawn into the window's background.
    // False without a background.
    static bool DrawThumbnail(PlanarImage& image, const PixelRect& navigator, Sprite* background);
};
