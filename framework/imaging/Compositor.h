#pragma once
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/base/PointerArray.h"
#include "framework/imaging/PlanarImage.h"
#include "framework/imaging/Sprite.h"

// A window's back-buffer and the sprites drawn into it, lowest first. Compose
// rebuilds a rectangle of the back-buffer row by row from the sprites that
// cover it. The compositor never owns its sprites.
class Compositor : public BaseObject {
public:
    Compositor() = default;
    ~Compositor() override = default;
    Compositor(const Compositor&) = delete;
    Compositor& operator=(const Compositor&) = delete;

    [[nodiscard]] bool Resize(uint16_t width, uint16_t height);
    int32_t AddSprite(Sprite* sprite);
    Sprite* GetSprite(int32_t index) const;
    int32_t GetSpriteCount() const { return int32_t(m_sprites.GetCount()); }
    // Forgets the sprites from index `count` on (a control whose creation failed).
    void TruncateSprites(int32_t count);

    [[nodiscard]] bool Compose(int32_t left = kUnsetCoord, int32_t top = kUnsetCoord, int32_t right = kUnsetCoord,
                               int32_t bottom = kUnsetCoord);
    bool ComposeSprite(int32_t index);

    PlanarImage& GetBackbuffer() { return m_backbuffer; }
    const PlanarImage& GetBackbuffer() const { return m_backbuffer; }
    uint16_t GetWidth() const { return m_width; }
    uint16_t GetHeight() const { return m_height; }

private:
    void BlendRow(int32_t left, int32_t row, const RowSpan* spans, int32_t count);
    static void BlendPlane(uint8_t* d, const uint8_t* s, const uint8_t* a, int32_t count, uint8_t opacity);

    PlanarImage m_backbuffer;
    uint16_t m_width = 0;
    uint16_t m_height = 0;
    PointerArray m_sprites;
    PointerArray m_composeList;
    int32_t m_spanCount = 0;
    MemoryBuffer m_spans;
};
