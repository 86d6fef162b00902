#pragma once
#include <cstdint>

#include "framework/base/String.h"
#include "framework/controls/SkinImageSlot.h"
#include "framework/imaging/Sprite.h"
#include "framework/windows/SkinControl.h"

class SkinWindow;

// One layer of a control drawn in four visual states (normal, highlighted,
// pressed or working, disabled): the state images, the union of their
// rectangles, the layer's sprite and the state last drawn into it.
class StateLayer {
public:
    enum Image : uint8_t {
        kNormal,
        kHighlighted,
        kPressed,
        kDisabled,
        kImageCount
    };
    // The image names of the two layers of sliders and scroll bars.
    static constexpr const char* kBackgroundNames[kImageCount] = {"Background_Normal", "Background_Highlighted",
                                                                  "Background_Pressed", "Background_Disabled"};
    static constexpr const char* kThumbNames[kImageCount] = {"Thumb_Normal", "Thumb_Highlighted", "Thumb_Pressed",
                                                             "Thumb_Disabled"};

    // Loads path + names[i] for the four images; missing ones are no error.
    void Load(SkinControl& control, const String& path, const char* const names[kImageCount]);
    // Creates the sprite over the area and registers it; nothing for an empty area.
    [[nodiscard]] bool CreateSprite(SkinWindow* owner);

    bool HasImages() const { return m_present != 0; }
    bool HasSprite() const { return m_spriteMade; }
    const SkinImageSlot& GetImage(Image which) const { return m_images[which]; }
    ControlRect& Area() { return m_area; }
    const ControlRect& Area() const { return m_area; }

    // The image of a visual state (1, 2, 4, 8) with the usual fallbacks:
    // highlighted to normal; pressed to highlighted (when `pressedToHighlighted`)
    // then normal; disabled to normal. Null when even normal is missing.
    const SkinImageSlot* Choose(uint8_t state, bool pressedToHighlighted) const;
    // Whether the state is drawn from a borrowed normal image (disabled without its own).
    [[nodiscard]] bool BorrowsNormal(uint8_t state) const;

    Sprite sprite;
    uint8_t lastState = 255;

private:
    SkinImageSlot m_images[kImageCount];
    uint8_t m_present = 0;
    ControlRect m_area;
    bool m_spriteMade = false;
};
