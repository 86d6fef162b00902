#pragma once
#include <cstdint>

class ResourceContainer;

// The ten preferences of the jigsaw plug-in, kept in the folder
// "Preferences" of plugin.conf: fitting the image when the main window
// opens, the opacity of hidden knives, and how the image view shows
// transparent pixels and the area outside the image (a checkerboard of two
// colours or one solid colour each). Colours are 0xAABBGGRR, stored as
// 4-byte blobs R, G, B, A.
class JigsawPreferences {
public:
    static constexpr const char* kFolder = "Preferences";

    // Each key that reads gives its value; a missing key, or a colour blob
    // that is not 4 bytes long, keeps the value there.
    void Read(ResourceContainer& store);
    // Every key, in the order the table keeps them; false when any fails.
    bool Write(ResourceContainer& store) const;

    // The opacity of a typed percent: below 10 gives 25, 50 or more 127.
    static uint8_t PercentToOpacity(int32_t percent);

    uint8_t fitOnLoad = 1;
    uint8_t delKnifeOpacity = 70;
    uint8_t alphaSolid = 0;
    uint8_t extAlphaSolid = 0;
    uint32_t alphaColor1 = 0xFFFFFFFF;
    uint32_t alphaColor2 = 0xFFC0C0C0;
    uint32_t alphaColorSolid = 0xFFFFFFFF;
    uint32_t extAlphaColor1 = 0xFFCCCCCC;
    uint32_t extAlphaColor2 = 0xFFC8C8C8;
    uint32_t extAlphaColorSolid = 0xFFC8C8C8;
};
