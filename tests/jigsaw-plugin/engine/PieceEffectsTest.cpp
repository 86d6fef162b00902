/*
 * Checks the effect settings kept for each puzzle piece: their defaults, their 72-byte stored
 * record, and the masks and short names of the effect types. Store and Load are tested as a pair.
 * One test fixes the offset of each byte, and another loads records with values out of range and
 * checks what they become. Several tests take a freshly built PieceEffects as their base, so they
 * also depend on the defaults that the first test fixes.
 */
#include "jigsaw-plugin/engine/PieceEffects.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "LayoutSamples.h"
#include "jigsaw-plugin/engine/EffectType.h"

namespace {

// Compares two pieces by their stored records, not by their memory, where padding could differ.
// The record also holds the selected and shown flags, so these are compared too.
void ExpectSameBlocks(const PieceEffects& a, const PieceEffects& b)
{
    uint8_t left[PieceEffects::kStoredSize];
    uint8_t right[PieceEffects::kStoredSize];
    a.Store(left);
    b.Store(right);
    EXPECT_EQ(0, std::memcmp(left, right, sizeof left));
}

}  // namespace

TEST(PieceEffectsTest, NewPieceHasTheBevelOnAndEveryOtherEffectOff)
{
    // A default-constructed piece is the starting point for new pieces and, through BevelParams,
    // the source of the light that Load falls back on, so a changed default also changes how
    // damaged records are read.
    const PieceEffects fresh;
    const EffectBlocks& b = fresh.blocks;
    EXPECT_EQ(b.overlay.enabled, 0);
    EXPECT_EQ(b.overlay.opacity, 255);
    // The mean of the overlay's red, green and blue: (255 + 0 + 0) / 3 = 85.
    EXPECT_EQ(b.overlay.color.grey, 85);
    EXPECT_EQ(b.overlay.color.red, 255);
    EXPECT_EQ(b.overlay.color.green, 0);
    EXPECT_EQ(b.overlay.color.cyan, 255);
    EXPECT_EQ(b.overlay.color.magenta, 0);
    EXPECT_EQ(b.overlay.color.black, 255);
    EXPECT_EQ(b.hsl.enabled, 0);
    EXPECT_EQ(b.opacity.enabled, 0);
    EXPECT_EQ(b.opacity.opacity, 255);
    EXPECT_EQ(b.blur.enabled, 0);
    EXPECT_EQ(b.brightnessContrast.enabled, 0);
    EXPECT_EQ(b.motionBlur.enabled, 0);
    EXPECT_EQ(b.motionBlur.angle, 45);
    EXPECT_EQ(b.bevel.enabled, 1);
    EXPECT_NEAR(b.bevel.lightX, -0.468293, 1e-6);
    EXPECT_NEAR(b.bevel.lightY, 0.749269, 1e-6);
    EXPECT_NEAR(b.bevel.lightZ, 0.468293, 1e-6);
    // The default light must be a unit vector: 0.2193 + 0.5614 + 0.2193 is 1 within rounding.
    EXPECT_NEAR(
        std::sqrt(b.bevel.lightX * b.bevel.lightX + b.bevel.lightY * b.bevel.lightY + b.bevel.lightZ * b.bevel.lightZ),
        1.0, 1e-6);
    EXPECT_EQ(b.bevel.highlightOpacity, 191);
    EXPECT_EQ(b.bevel.highlight.grey, 255);
    EXPECT_EQ(b.bevel.highlight.black, 255);
    EXPECT_EQ(b.bevel.shadowOpacity, 191);
    EXPECT_EQ(b.bevel.shadow.blue, 0);
    EXPECT_EQ(b.bevel.shadow.black, 255);
    EXPECT_EQ(b.bevel.size, 2);
    EXPECT_EQ(b.bevel.depth, 3);
    EXPECT_EQ(b.bevel.soften, 0);
    EXPECT_EQ(fresh.selected, 0);
    EXPECT_EQ(fresh.shown, 1);
}

TEST(PieceEffectsTest, StoredRecordPutsEveryFieldAtItsOffset)
{
    PieceEffects r;
    EffectBlocks& b = r.blocks;
    b.brightnessContrast = {1, -5, 7};
    b.bevel.enabled = 1;
    b.bevel.lightX = 1.0f;  // 3F800000
    b.bevel.lightY = -1.0f;  // BF800000
    b.bevel.lightZ = 0.5f;  // 3F000000
    b.bevel.highlightOpacity = 0x11;
    // Consecutive values make each byte of a colour recognisable, so two channels stored in the
    // wrong order would show at their offsets.
    b.bevel.highlight = {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28};
    b.bevel.shadowOpacity = 0x12;
    b.bevel.shadow = {0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38};
    b.bevel.size = 0x13;
    b.bevel.depth = 0x0304;
    b.bevel.soften = 0x14;
    b.blur = {1, 0x15};
    b.overlay = {1, 0x16, {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48}};
    b.hsl = {1, 0x09, -2, -3, 4};
    b.motionBlur = {1, -6, 0x17};
    b.opacity = {1, 0x18};
    r.selected = 1;
    r.shown = 0;
    uint8_t stored[PieceEffects::kStoredSize];
    // Filling the buffer with 0xAA first shows whether Store writes the filler bytes: they are
    // expected to be 0, and a skipped one would still read 0xAA.
    std::memset(stored, 0xAA, sizeof stored);
    r.Store(stored);
    // Negative values are stored in two's complement: -5 is 0xFB, and the hue of -2 takes two
    // bytes, FF FE. The bevel's colours start at 21 and 30, its depth at 40, and the last three
    // bytes bring the record to 72.
    const uint8_t
        expected[PieceEffects::kStoredSize] = {1,    0xFB, 7,    0,  // brightness/contrast, filler
                                               1,    0,    0,    0,  // bevel enabled, filler
                                               0x3F, 0x80, 0,    0,    0xBF, 0x80, 0,    0,    0x3F,
                                               0,    0,    0,  // light x, y, z big-endian
                                               0x11, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28,
                                               0x12, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38,
                                               0x13, 0,    0x03, 0x04, 0x14, 0,  // size, filler, depth, soften, filler
                                               1,    0x15,  // blur
                                               1,    0x16, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47,
                                               0x48, 1,    0x09, 0xFF, 0xFE, 0xFD, 4,  // hsl: hue big-endian at 58
                                               1,    0xFA, 0x17,  // motion blur
                                               1,    0x18,  // opacity
                                               1,    0,    0,    0,    0};  // selected, shown, filler
    for (uint32_t i = 0; i < PieceEffects::kStoredSize; ++i) {
        EXPECT_EQ(stored[i], expected[i]) << "offset " << i;
    }
    PieceEffects back;
    // The values set above lie within their ranges, so Load must give them back without clamping.
    back.Load(stored);
    ExpectSameBlocks(back, r);
}

TEST(PieceEffectsTest, LoadClampsValuesToTheirRangesAndGivesANonFiniteLightANewPiecesLight)
{
    // These records reach several limits exactly, such as size 200, soften 20, depth 999 and blur
    // radius 100, and must come back unchanged. This guards against limits set too tight.
    for (const PieceEffects& r : jigsaw_test::VariedRecords(300)) {
        uint8_t stored[PieceEffects::kStoredSize];
        r.Store(stored);
        PieceEffects back;
        back.Load(stored);
        ExpectSameBlocks(back, r);
    }

    uint8_t stored[PieceEffects::kStoredSize];
    // With all bits set, a signed byte reads as -1, an unsigned one as 255 and a float as NaN. The
    // light is therefore given finite values below; otherwise it would be replaced as a whole and
    // its clamping would go untested.
    std::memset(stored, 0xFF, sizeof stored);
    stored[8] = 0x40;  // light x = 2.0, beyond a unit vector
    stored[9] = stored[10] = stored[11] = 0;
    stored[12] = 0xBF;  // light y = -1.9999999 with the 0xFF bytes after it
    stored[16] = 0x3E;  // light z just under 0.5
    PieceEffects r;
    r.Load(stored);
    const EffectBlocks& b = r.blocks;
    EXPECT_EQ(b.brightnessContrast.enabled, 1);
    // 0xFF is -1 as a signed byte and so within range. Read as unsigned it would be 255 and come
    // back as 100.
    EXPECT_EQ(b.brightnessContrast.brightness, -1);
    EXPECT_EQ(b.bevel.lightX, 1.0f);
    EXPECT_GE(b.bevel.lightY, -1.0f);
    EXPECT_EQ(b.bevel.size, 200);
    EXPECT_EQ(b.bevel.depth, 999);
    EXPECT_EQ(b.bevel.soften, 20);
    EXPECT_EQ(b.blur.radius, 100);
    EXPECT_EQ(b.hsl.hue, -1);
    EXPECT_EQ(b.motionBlur.radius, 100);
    // A flag byte of 0xFF is loaded as 1, so later code can compare flags with 1.
    EXPECT_EQ(r.selected, 1);
    EXPECT_EQ(r.shown, 1);

    struct Field {
        uint32_t offset;
        uint8_t byte;
        int expected;
        int (*read)(const PieceEffects&);
    };
    // Each row changes one byte of a new piece's record. 0x80 is -128 and becomes -100 for
    // brightness but -90 for the angle, while 0x65 is 101, one past its limit. At offset 58 just
    // the high byte of the hue changes, which already puts it far beyond 180 either way.
    const Field fields[] = {
        {1, 0x80, -100, [](const PieceEffects& e) { return int(e.blocks.brightnessContrast.brightness); }},
        {2, 0x7F, 100, [](const PieceEffects& e) { return int(e.blocks.brightnessContrast.contrast); }},
        {60, 0x90, -100, [](const PieceEffects& e) { return int(e.blocks.hsl.saturation); }},
        {61, 0x65, 100, [](const PieceEffects& e) { return int(e.blocks.hsl.lightness); }},
        {63, 0x80, -90, [](const PieceEffects& e) { return int(e.blocks.motionBlur.angle); }},
        {63, 0x5B, 90, [](const PieceEffects& e) { return int(e.blocks.motionBlur.angle); }},
        {58, 0x7F, 180, [](const PieceEffects& e) { return int(e.blocks.hsl.hue); }},
        {58, 0x80, -180, [](const PieceEffects& e) { return int(e.blocks.hsl.hue); }},
        {65, 0x02, 1, [](const PieceEffects& e) { return int(e.blocks.opacity.enabled); }},
    };
    for (const Field& f : fields) {
        PieceEffects base;
        // Store rewrites the full buffer, so a byte changed for the previous row does not carry
        // over.
        base.Store(stored);
        stored[f.offset] = f.byte;
        PieceEffects loaded;
        loaded.Load(stored);
        EXPECT_EQ(f.read(loaded), f.expected) << "offset " << f.offset;
    }

    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
    // The offsets of light x, y and z. One bad component is enough to replace all three, since a
    // mix of stored and default parts would be no sensible direction.
    for (uint32_t offset : {8u, 12u, 16u}) {
        for (float value : bad) {
            PieceEffects base;
            base.Store(stored);
            uint32_t bits;
            std::memcpy(&bits, &value, sizeof bits);
            // Stored high byte first, as Load expects; infinity becomes 7F 80 00 00.
            stored[offset] = uint8_t(bits >> 24);
            stored[offset + 1] = uint8_t(bits >> 16);
            stored[offset + 2] = uint8_t(bits >> 8);
            stored[offset + 3] = uint8_t(bits);
            // Differs from the default size of 2, so the check below can tell a size that was read
            // from one that was reset with the light.
            stored[38] = 9;  // bevel size
            PieceEffects loaded;
            loaded.Load(stored);
            const BevelParams fresh;
            EXPECT_EQ(loaded.blocks.bevel.lightX, fresh.lightX) << offset;
            EXPECT_EQ(loaded.blocks.bevel.lightY, fresh.lightY) << offset;
            EXPECT_EQ(loaded.blocks.bevel.lightZ, fresh.lightZ) << offset;
            EXPECT_EQ(loaded.blocks.bevel.size, 9) << "the rest of the record is read";
        }
    }
}

TEST(PieceEffectsTest, EffectMasksAndShortNames)
{
    // Each mask is a single bit, so a set of effects fits in one integer; all seven together give
    // 127.
    const struct {
        EffectType type;
        uint32_t mask;
        const char* name;
    } table[] = {{kEffectBlur, 1, "blur"},
                 {kEffectBevel, 2, "bevel"},
                 {kEffectHsl, 4, "hsl"},
                 {kEffectColorOverlay, 8, "covr"},
                 {kEffectBrightnessContrast, 16, "bc"},
                 {kEffectMotionBlur, 32, "mblur"},
                 {kEffectOpacity, 64, "opac"}};
    for (const auto& row : table) {
        EXPECT_EQ(EffectMask(row.type), row.mask);
        EXPECT_STREQ(EffectShortName(row.type), row.name);
    }
    // One past the last type and one before the first: both give null, so a caller with an
    // unchecked number must test the result before using it as a string.
    EXPECT_EQ(EffectShortName(7), nullptr);
    EXPECT_EQ(EffectShortName(-1), nullptr);
}
