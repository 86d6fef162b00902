// The bevel: height field from the piece's alpha, lit by a directional light.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "EffectTestSupport.h"
#include "framework/base/Md5Digest.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/base/WideVectors.h"
#include "support/HexText.h"

using effects::Bind;
using effects::BlankLike;
using effects::TestPlanes;

namespace {

const uint8_t kWhite[3] = {255, 255, 255};
const uint8_t kBlack[3] = {0, 0, 0};

// Points towards the light. Negative x is the left and positive y the top, against the direction
// in which rows are counted, so the default light comes from the upper left.
struct Light {
    float x = -0.468293f;
    float y = 0.749269f;
    float z = 0.468293f;
};

// Defaults for a small bevel without softening; a test changes just the fields it is about.
struct BevelCase {
    uint16_t size = 2;
    uint16_t depth = 3;
    double soften = 0;
    Light light;
    uint8_t highlightOpacity = 191;
    uint8_t shadowOpacity = 191;
};

// An RGB piece of one grey value with the given alpha.
TestPlanes Piece(int32_t w, int32_t h, uint8_t grey, const std::function<uint8_t(int32_t, int32_t)>& alpha)
{
    TestPlanes piece(w, h, 4, true, grey);
    piece.Fill(3, alpha);
    return piece;
}

// Bevels into a new destination and checks what holds for any bevel: the padding is untouched and
// the alpha plane comes out as it went in. It uses EXPECT because the ASSERT macros cannot be used
// in a function that returns a value.
TestPlanes Bevelled(TestPlanes& source, const BevelCase& c)
{
    TestPlanes destination = BlankLike(source);
    ImageResampler resampler;
    Bind(resampler, source, destination);
    EXPECT_TRUE(resampler.Bevel(c.size, c.depth, c.soften, c.light.x, c.light.y, c.light.z, kWhite, c.highlightOpacity,
                                kBlack, c.shadowOpacity));
    EXPECT_TRUE(destination.GuardsIntact());
    if (source.alpha) {
        EXPECT_EQ(destination.Plane(source.count - 1), source.Plane(source.count - 1));
    }
    return destination;
}

// A 20 x 20 shape covering 10 to 29 both ways, so its rim pixels are at 10 and 29.
bool Square(int32_t x, int32_t y)
{
    return x >= 10 && x < 30 && y >= 10 && y < 30;
}

}  // namespace

TEST(BevelTest, OneHeightUnitOfSlopeGivesTheTabledAmounts)
{
    // Size 0 keeps the alpha ramp as the height field; depth 100 makes its slope 1.
    BevelCase c;
    c.size = 0;
    c.depth = 100;
    // Alpha grows by one per column, a constant slope facing the light. The piece is black because
    // white light would not show on white.
    TestPlanes rising = Piece(20, 5, 0, [](int32_t x, int32_t) { return uint8_t(10 + x); });
    // Highlight 69 towards white on black: (69 x 255) >> 8.
    EXPECT_EQ(Bevelled(rising, c).At(0, 5, 2), 68);
    // The same slope turned away from the light, on white so that the shadow has room to darken
    // it.
    TestPlanes falling = Piece(20, 5, 255, [](int32_t x, int32_t) { return uint8_t(200 - x); });
    // Shadow 191 towards black on white: 255 + floor(191 x -255 / 256).
    EXPECT_EQ(Bevelled(falling, c).At(1, 5, 2), 64);
}

TEST(BevelTest, LitEdgesFaceTheDefaultLight)
{
    TestPlanes piece = Piece(40, 40, 128, [](int32_t x, int32_t y) { return uint8_t(Square(x, y) ? 255 : 0); });
    const TestPlanes out = Bevelled(piece, BevelCase{});
    EXPECT_GT(out.At(0, 10, 20), 128);  // left
    EXPECT_GT(out.At(0, 20, 10), 128);  // top
    EXPECT_LT(out.At(0, 29, 20), 128);  // right
    EXPECT_LT(out.At(0, 20, 29), 128);  // bottom
    EXPECT_EQ(out.At(0, 20, 20), 128);  // flat inside
    EXPECT_EQ(out.At(0, 2, 2), 128);  // flat outside

    // A CMYK piece: each ink plane moves towards its own byte of the colours.
    TestPlanes cmyk(40, 40, 5, true, 128);
    cmyk.Fill(4, [](int32_t x, int32_t y) { return uint8_t(Square(x, y) ? 255 : 0); });
    TestPlanes inked = BlankLike(cmyk);
    // Four bytes each, one for every ink plane, where kWhite and kBlack have three. Neighbouring
    // planes get opposite values, so a plane that took another's byte would move the wrong way.
    const uint8_t lit[4] = {255, 0, 255, 0};
    const uint8_t dark[4] = {0, 255, 0, 255};
    ImageResampler resampler;
    Bind(resampler, cmyk, inked);
    ASSERT_TRUE(resampler.Bevel(2, 3, 0, -0.468293f, 0.749269f, 0.468293f, lit, 191, dark, 191));
    for (int p = 0; p < 4; ++p) {
        // Plane 0 has 255 in lit and must rise above 128 on the left edge; plane 1 has 0 there and
        // must not. On the right edge dark decides.
        EXPECT_EQ(inked.At(p, 10, 20) > 128, lit[p] > 128) << p;
        EXPECT_EQ(inked.At(p, 29, 20) > 128, dark[p] > 128) << p;
    }
    EXPECT_EQ(inked.Plane(4), cmyk.Plane(4));

    // Without alpha the whole rectangle is the raised shape.
    TestPlanes block(30, 20, 3, false, 128);
    const TestPlanes raised = Bevelled(block, BevelCase{});
    EXPECT_GT(raised.At(0, 0, 10), 128);
    EXPECT_LT(raised.At(0, 29, 10), 128);
    EXPECT_EQ(raised.At(0, 15, 10), 128);
}

TEST(BevelTest, DepthZeroChangesNothingAndSizeZeroOnlyTheOutline)
{
    TestPlanes piece = Piece(40, 40, 128, [](int32_t x, int32_t y) { return uint8_t(Square(x, y) ? 255 : 0); });
    BevelCase flat;
    // With no depth the height field has no slope, so the colours must come back exactly.
    flat.depth = 0;
    const TestPlanes same = Bevelled(piece, flat);
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(same.Plane(p), piece.Plane(p));
    }

    BevelCase hard;
    hard.size = 0;
    hard.depth = 50;
    const TestPlanes outline = Bevelled(piece, hard);
    int changed = 0;
    for (int32_t y = 0; y < 40; ++y) {
        for (int32_t x = 0; x < 40; ++x) {
            if (outline.At(0, x, y) != 128) {
                ++changed;
                bool nearEdge = false;
                // A changed pixel must have at least one of its eight neighbours on the other side
                // of the outline; otherwise the bevel has spread although its size is 0.
                for (int32_t dy = -1; dy <= 1; ++dy) {
                    for (int32_t dx = -1; dx <= 1; ++dx) {
                        nearEdge |= Square(x + dx, y + dy) != Square(x, y);
                    }
                }
                EXPECT_TRUE(nearEdge) << x << "," << y;
            }
        }
    }
    // Keeps the loop above from passing on an untouched image. The square alone has 76 rim pixels.
    EXPECT_GT(changed, 40);
}

TEST(BevelTest, SoftenSpreadsTheAmounts)
{
    // A larger shape than Square, leaving room for the softening on both sides of the edge.
    TestPlanes piece = Piece(
        60, 60, 128, [](int32_t x, int32_t y) { return uint8_t(x >= 10 && x < 50 && y >= 10 && y < 50 ? 255 : 0); });
    BevelCase sharp;
    sharp.size = 0;
    sharp.depth = 1;
    BevelCase soft = sharp;
    soft.soften = 20;
    // Column 16 is six pixels inside the edge at 10: flat without softening, but within its reach
    // at 20.
    EXPECT_EQ(Bevelled(piece, sharp).At(0, 16, 30), 128);
    const TestPlanes softened = Bevelled(piece, soft);
    EXPECT_NE(softened.At(0, 16, 30), 128);
    // Spreading the amounts also lowers the peak, so the edge itself has to differ less from the
    // grey than in the sharp bevel.
    EXPECT_LT(std::abs(softened.At(0, 10, 30) - 128), std::abs(Bevelled(piece, sharp).At(0, 10, 30) - 128));
}

// A light with no direction (a damaged file) is the default light.
TEST(BevelTest, ALightWithoutDirectionIsTheDefaultLight)
{
    TestPlanes piece = Piece(40, 40, 128, [](int32_t x, int32_t y) { return uint8_t(Square(x, y) ? 255 : 0); });
    const TestPlanes expected = Bevelled(piece, BevelCase{});
    // None of these can be scaled to unit length: one has length zero, one contains a value that
    // is not a number, and one is infinite.
    for (const Light& light : {Light{0, 0, 0}, Light{NAN, 0.5f, 0.5f}, Light{0, INFINITY, 1}}) {
        BevelCase c;
        c.light = light;
        const TestPlanes out = Bevelled(piece, c);
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(out.Plane(p), expected.Plane(p));
        }
    }
}

// With the light almost straight above, single-precision rounding of the
// light lets the highlight pass its opacity; it must not wrap in a byte.
TEST(BevelTest, AHighlightPastItsOpacityStaysBright)
{
    // One hard step at column 200 in a wide black piece. With size 200 it becomes a long ramp, so
    // neighbouring columns differ little in slope.
    TestPlanes piece = Piece(400, 400, 0, [](int32_t x, int32_t) { return uint8_t(x < 200 ? 0 : 255); });
    BevelCase c;
    c.size = 200;
    c.depth = 1;
    c.light = Light{-0.001f, 0, 1};
    // Full highlight and no shadow, so on a black piece the bytes read below come from the
    // highlight alone.
    c.highlightOpacity = 255;
    c.shadowOpacity = 0;
    const TestPlanes out = Bevelled(piece, c);
    int brightest = 0;
    // Left of the step the slope rises gently through the light's direction.
    for (int32_t x = 1; x < 200; ++x) {
        brightest = std::max<int>(brightest, out.At(0, x, 200));
        // A byte that wrapped would jump from near 255 to near 0 between two columns, far more
        // than 40.
        ASSERT_LT(std::abs(out.At(0, x, 200) - out.At(0, x - 1, 200)), 40) << x;
    }
    // The full amount of 255 towards white gives (255 x 255) >> 8 = 254, so this is the brightest
    // value a capped highlight can reach.
    EXPECT_EQ(brightest, 254);
}

TEST(BevelTest, APieceWiderThanTheFilterCountIsRefused)
{
    // A single row keeps the memory small while the width goes over the limit.
    TestPlanes wide(65534, 1, 2, true, 255);
    TestPlanes out = BlankLike(wide);
    ImageResampler resampler;
    Bind(resampler, wide, out);
    EXPECT_FALSE(resampler.Bevel(2, 3, 0, -0.5f, 0.8f, 0.5f, kWhite, 191, kBlack, 191));
    EXPECT_EQ(resampler.GetError(), kErrorBadArgument);
    // Still the fill value of BlankLike: the refusal comes before any output is written.
    EXPECT_EQ(out.At(0, 0, 0), 7);
}

TEST(BevelTest, WithoutMemoryNothingIsWritten)
{
    TestPlanes piece = Piece(40, 40, 128, [](int32_t x, int32_t y) { return uint8_t(Square(x, y) ? 255 : 0); });
    // A small bevel goes row by row with four buffers; a wide one makes whole
    // maps, and its third allocation is the margins of a filter pass: that
    // line stays unfiltered and the bevel goes on.
    struct Case {
        uint16_t size;
        // How many allocations succeed before the one that fails. With size 2 a skip of 4 lets all
        // four buffers through, so the bevel finishes.
        uint32_t skip;
        bool done;
    };
    const Case cases[] = {{2, 0, false}, {2, 1, false}, {2, 2, false}, {2, 3, false}, {2, 4, true},
                          {9, 0, false}, {9, 1, false}, {9, 2, true},  {9, 3, false}};
    for (const Case& c : cases) {
        TestPlanes destination = BlankLike(piece);
        ImageResampler resampler;
        Bind(resampler, piece, destination);
        MemoryBuffer::FailAllocations(1, c.skip);
        const bool done = resampler.Bevel(c.size, 3, 0, -0.5f, 0.8f, 0.5f, kWhite, 191, kBlack, 191);
        // Switched off at once, because a failure that was not used up would otherwise strike a
        // later allocation.
        MemoryBuffer::FailAllocations(0);
        EXPECT_EQ(done, c.done) << c.size << " " << c.skip;
        if (done) {
            continue;
        }
        EXPECT_EQ(resampler.GetError(), kErrorOutOfMemory);
        for (int p = 0; p < 4; ++p) {
            // A bevel that runs out of memory must leave the destination as it was, not half
            // written.
            EXPECT_EQ(destination.Plane(p), BlankLike(piece).Plane(p)) << c.size << " " << c.skip;
        }
    }
}

namespace {

// Pictures the bevel meets: soft piece outlines, thin knife lines, whole
// rectangles, a single row or column, and every plane count.
struct BevelPicture {
    // More than a label: Painted chooses the alpha pattern by comparing this name with "knife
    // lines".
    const char* name;
    int32_t width, height;
    int planes;
    bool alpha;
};

// Paints a picture from formulas alone, so each run gives the same bytes. The digests below depend
// on them, and changing a formula here invalidates every digest.
TestPlanes Painted(const BevelPicture& picture)
{
    TestPlanes planes(picture.width, picture.height, picture.planes, picture.alpha);
    const int colours = picture.alpha ? picture.planes - 1 : picture.planes;
    for (int p = 0; p < colours; ++p) {
        // Each plane gets its own slopes so that planes cannot be swapped unnoticed. Sums past 255
        // wrap in the byte, which adds sharp jumps to the pattern.
        planes.Fill(p, [p](int32_t x, int32_t y) { return uint8_t(x * (5 + p) + y * (7 - 2 * p) + (x * y >> 3)); });
    }
    if (!picture.alpha) {
        return planes;
    }
    const std::string name = picture.name;
    planes.Fill(picture.planes - 1, [&](int32_t x, int32_t y) -> uint8_t {
        if (name == "knife lines") {
            // Lines two pixels wide, repeating every 11 columns and every 9 rows.
            const bool line = x % 11 == 4 || x % 11 == 5 || y % 9 == 3 || y % 9 == 4;
            // The second column of an upright line is opaque and the rest of the grid is at 140,
            // so the lines are not symmetric.
            return line ? uint8_t(x % 11 == 5 ? 255 : 140) : 0;
        }
        // A knob on a rectangle with soft edges, touching the box's edges.
        const double dx = x - picture.width * 0.6;
        const double dy = y - picture.height * 0.3;
        // Positive inside the circle and negative outside, in pixels. The radius equals the
        // centre's distance from the top, so the knob touches the upper edge.
        const double disc = picture.height * 0.3 - std::sqrt(dx * dx + dy * dy);
        const double box = std::min({x - picture.width * 0.1 + 0.5, picture.width * 0.8 - x,
                                     y - picture.height * 0.4 + 0.5, double(picture.height - y)});
        // The larger of the two distances joins the shapes. At 90 per pixel the edge is about
        // three pixels soft: one pixel in gives 90, two give 180, and three would give 270 and are
        // clamped to 255.
        const double inside = std::max(disc, box) * 90.0;
        return uint8_t(std::clamp(inside, 0.0, 255.0));
    });
    return planes;
}

struct BevelSetting {
    uint16_t size;
    uint16_t depth;
    double soften;
    Light light;
    uint8_t highlightOpacity;
    uint8_t shadowOpacity;
    // MD5 over the output planes of all the pictures for this setting, in the order of the picture
    // list.
    const char* digest;
};

std::string Md5Hex(const std::vector<uint8_t>& bytes)
{
    uint8_t digest[Md5Digest::kDigestSize];
    Md5Digest::Compute(bytes.data(), bytes.size(), digest);
    return HexText(digest, sizeof digest);
}

}  // namespace

// The bytes of every setting on every picture, as the bevel gave them before
// it was computed row by row over the piece's outline, from the wide-vector
// loops (where the processor has them) and from the baseline ones.
TEST(BevelTest, EverySettingKeepsItsBytes)
{
    // The order matters, since the planes are joined one after another before they are hashed.
    // Adding or moving a picture changes every digest.
    const BevelPicture pictures[] = {
        {"knob", 53, 41, 4, true},      {"knife lines", 97, 61, 4, true}, {"whole", 31, 23, 3, false},
        {"grey knob", 45, 37, 2, true}, {"cmyk knob", 40, 33, 5, true},   {"column", 1, 29, 2, true},
        {"row", 37, 1, 4, true},        {"dot", 2, 2, 4, true},
    };
    const Light standard;
    const BevelSetting settings[] = {
        {2, 3, 0, standard, 191, 191, "331bbe15e030430ad8f82db2883ef699"},
        {0, 3, 0, standard, 191, 191, "e96d98e0b57360fd2600a0ad0578ace2"},
        {1, 50, 0, standard, 191, 191, "48bc9ca0e762f8f8d7b27ad8ec3e5a97"},
        {3, 999, 0, standard, 255, 255, "899ebed59dad496208cc65750398e95c"},
        {4, 3, 0, standard, 17, 240, "9b48516fd518351c355d67007e2888a2"},
        {5, 3, 0, standard, 191, 191, "767cc28bf2e8794ce2eb96d2e438c322"},
        {9, 100, 0, standard, 191, 191, "d7d4b23b8e330768a89911fe10f22447"},
        {60, 999, 0, standard, 191, 191, "33b6c12805d51cfb9b0d60ea905c75c4"},
        {200, 7, 0, standard, 191, 191, "733be58500a8e82452652da7c96030c0"},
        {2, 3, 1, standard, 191, 191, "9fcaa82b4c7055fb10ed8b83ac5dc815"},
        {2, 3, 20, standard, 191, 191, "b3e5c2c7ce7fdba1b5b57fbf9a1b56a0"},
        {12, 40, 7, standard, 128, 64, "d8d21272995e30cab7801c41ebc30a63"},
        {2, 0, 0, standard, 191, 191, "f790219477f932a97fe413ab91e081d5"},
        {2, 3, 0, Light{0, 0, 1}, 191, 191, "bea896166860cede54773f61f50a817f"},
        {2, 30, 0, Light{1, 0, 0}, 191, 191, "684f5e8bc5ec1230f411c0980799188b"},
        {3, 30, 0, Light{0.3f, -0.2f, -0.9f}, 191, 191, "a47730a14936eb502f6e9bc5a030bc4e"},
        {2, 300, 0, Light{-0.001f, 0, 1}, 255, 0, "dff3518c955910dc4111867bb8649b4c"},
        {1, 3, 0, Light{0.2f, 0.9f, 0.1f}, 0, 255, "795a56f8f7562ad6d40561a274422fe0"},
    };
    // Both passes are held to the same digests, so the wide loops and the baseline ones must agree
    // to the byte.
    for (const bool wide : {true, false}) {
        WideVectors::Allow(wide);
        for (const BevelSetting& s : settings) {
            std::vector<uint8_t> bytes;
            for (const BevelPicture& picture : pictures) {
                TestPlanes source = Painted(picture);
                TestPlanes destination = BlankLike(source);
                ImageResampler resampler;
                Bind(resampler, source, destination);
                // Four different bytes, enough for the CMYK picture; pictures with fewer colour
                // planes have no use for the rest.
                const uint8_t lit[4] = {250, 200, 255, 30};
                const uint8_t dark[4] = {5, 60, 0, 220};
                ASSERT_TRUE(resampler.Bevel(s.size, s.depth, s.soften, s.light.x, s.light.y, s.light.z, lit,
                                            s.highlightOpacity, dark, s.shadowOpacity));
                EXPECT_TRUE(destination.GuardsIntact()) << picture.name;
                for (int p = 0; p < picture.planes; ++p) {
                    const std::vector<uint8_t> plane = destination.Plane(p);
                    bytes.insert(bytes.end(), plane.begin(), plane.end());
                }
            }
            // One digest covers eight pictures, so a mismatch names the setting and the loops but
            // not the picture.
            EXPECT_EQ(Md5Hex(bytes), s.digest)
                << "size " << s.size << ", depth " << s.depth << ", soften " << s.soften << ", light " << s.light.x
                << " " << s.light.y << " " << s.light.z << (wide ? ", wide" : "");
        }
    }
    // The switch outlives this test, so it is put back for those that run later.
    WideVectors::Allow(true);
}

// Bands of rows bevelled in place, one resampler each, in any order, give the
// bytes of the whole bevel: a band reads the mask rows beyond its own.
TEST(BevelTest, BandsOfRowsGiveTheWholeBevel)
{
    const BevelPicture pictures[] = {{"knob", 53, 41, 4, true},
                                     {"knife lines", 97, 61, 4, true},
                                     {"whole", 31, 23, 3, false},
                                     {"row", 37, 1, 4, true}};
    const uint8_t lit[4] = {250, 200, 255, 30};
    const uint8_t dark[4] = {5, 60, 0, 220};
    for (const BevelPicture& picture : pictures) {
        // These are the sizes that can be done by rows, provided there is no softening.
        for (uint16_t size = 0; size <= 4; ++size) {
            ASSERT_TRUE(ImageResampler::BevelGoesByRows(size, 0));
            TestPlanes source = Painted(picture);
            TestPlanes whole = BlankLike(source);
            ImageResampler wholeResampler;
            Bind(wholeResampler, source, whole);
            ASSERT_TRUE(wholeResampler.Bevel(size, 40, 0, -0.5f, 0.8f, 0.5f, lit, 191, dark, 150));
            // A band of 40 rows is the whole piece for the lower pictures, while 41 rows split
            // into 40 and 1.
            for (const int32_t rows : {1, 3, 7, 40}) {
                TestPlanes banded = Painted(picture);
                ImageResampler resamplers[2];
                // The last band first, so that no band leans on one done before it.
                for (int32_t top = (picture.height - 1) / rows * rows; top >= 0; top -= rows) {
                    // Neighbouring bands go to different resamplers, and each resampler is used
                    // again with buffers left from an earlier band.
                    ImageResampler& resampler = resamplers[(top / rows) % 2];
                    // Source and destination are the same planes. That works because a bevel
                    // leaves alpha alone, so the mask rows a band reads beyond its own are still
                    // the original ones.
                    Bind(resampler, banded, banded);
                    ASSERT_TRUE(resampler.BevelRows(top, std::min(top + rows, picture.height), size, 40, 0, -0.5f, 0.8f,
                                                    0.5f, lit, 191, dark, 150));
                }
                for (int p = 0; p < picture.planes; ++p) {
                    EXPECT_EQ(banded.Plane(p), whole.Plane(p))
                        << picture.name << ", size " << size << ", bands of " << rows << ", plane " << p;
                }
            }
        }
    }
}

TEST(BevelTest, BandsOfRowsTakeOnlyARowBevelWithinThePiece)
{
    TestPlanes piece = Piece(40, 30, 128, [](int32_t x, int32_t y) { return uint8_t(Square(x, y) ? 255 : 0); });
    const std::vector<uint8_t> before = piece.Plane(0);
    struct Case {
        uint16_t size;
        double soften;
        int32_t top, bottom;
    };
    // In turn: too large a size, softening, a start above the piece, an end past its 30 rows, and
    // an end before the start.
    const Case refused[] = {{5, 0, 0, 30}, {2, 1, 0, 30}, {2, 0, -1, 10}, {2, 0, 10, 31}, {2, 0, 12, 11}};
    for (const Case& c : refused) {
        // The query looks at size and softening alone, so it says yes to the last three cases,
        // which BevelRows then refuses for their rows.
        EXPECT_EQ(ImageResampler::BevelGoesByRows(c.size, c.soften), c.size <= 4 && c.soften == 0);
        ImageResampler resampler;
        Bind(resampler, piece, piece);
        EXPECT_FALSE(
            resampler.BevelRows(c.top, c.bottom, c.size, 3, c.soften, -0.5f, 0.8f, 0.5f, kWhite, 191, kBlack, 191))
            << c.size << " " << c.soften << " " << c.top << " " << c.bottom;
        EXPECT_EQ(resampler.GetError(), kErrorBadArgument);
        // The bevel works in place here, so the source itself would show any write made before the
        // refusal.
        EXPECT_EQ(piece.Plane(0), before);
    }
    // With its memory had beforehand a band needs no more.
    ImageResampler resampler;
    // Reserved for size 4 and the piece's width of 40, matching the call below.
    ASSERT_TRUE(resampler.ReserveBevelRows(4, 40));
    Bind(resampler, piece, piece);
    // The very next allocation would fail, so success means that the band made none that it
    // depends on.
    MemoryBuffer::FailAllocations(1);
    const bool done = resampler.BevelRows(5, 15, 4, 3, 0, -0.5f, 0.8f, 0.5f, kWhite, 191, kBlack, 191);
    MemoryBuffer::FailAllocations(0);
    EXPECT_TRUE(done);
    // Rows 5 to 14 include the top edge of the square at row 10, so a band that really ran must
    // have changed something.
    EXPECT_NE(piece.Plane(0), before);
}
