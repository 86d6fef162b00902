// filterhost serving a plug-in entry in-process: bands, selections, filter
// cases, protected transparency and faults.
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "tools/filterhost/FilterHost.h"

namespace {

// Holds the plug-in body of the running test. TestEntry is a plain function and can't capture, so
// the tests put their lambdas here, some of which refer to locals of the test.
std::function<void(int16_t, FilterRecord*, int16_t*)> g_plugin;

// Passes the host's call on to g_plugin. With g_plugin empty nothing is called and *result keeps
// the value the host gave it.
void TestEntry(int16_t selector, void* record, intptr_t*, int16_t* result)
{
    if (g_plugin) {
        g_plugin(selector, static_cast<FilterRecord*>(record), result);
    }
}

// A gradient RGB layer with a transparency plane of 200.
HostImage MakeLayer(int32_t width, int32_t height)
{
    HostImage image;
    EXPECT_TRUE(image.Create(kHostModeRGB, width, height, true));
    for (int k = 0; k < 3; ++k) {
        for (size_t i = 0; i < image.PixelCount(); ++i) {
            // The cast wraps modulo 256, so the planes differ at the same pixel: in a 40 wide
            // layer pixel (13,17) has i = 693 and gets 181, 106 and 31. A mixed-up plane, row or
            // column would show.
            image.Plane(k)[i] = static_cast<uint8_t>(i * (k + 1));
        }
    }
    // Neither 0 nor 255, so that an inverted transparency plane (55) can be told from an untouched
    // one.
    std::fill(image.Alpha(), image.Alpha() + image.PixelCount(), 200);
    return image;
}

// Inverts every plane of the filter rectangle, one band of `rows` rows at
// a time, through advanceState.
void InvertAllPlanes(FilterRecord* r, int16_t* result, int rows)
{
    // A copy, because the loop goes on writing rectangles into the same record.
    const HostRect16 filter = r->filterRect;
    for (int16_t plane = 0; plane < r->planes; ++plane) {
        for (int top = filter.top; top < filter.bottom; top += rows) {
            // The last band is cut at the filter's bottom: 30 rows in bands of 7 start at 0, 7,
            // 14, 21 and 28, and the last one has 2 rows.
            const int16_t bottom = static_cast<int16_t>(std::min<int>(top + rows, filter.bottom));
            r->inRect = {static_cast<int16_t>(top), filter.left, bottom, filter.right};
            r->outRect = r->inRect;
            // With one plane a request, neighbouring bytes of a row are neighbouring pixels, which
            // the loop over x relies on.
            r->inLoPlane = r->inHiPlane = r->outLoPlane = r->outHiPlane = plane;
            // The data pointers and row sizes are read after this call, since they belong to the
            // band just requested. An error code goes into *result and ends the plug-in's work at
            // once.
            if ((*result = r->advanceState()) != 0) {
                return;
            }
            for (int y = 0; y < bottom - top; ++y) {
                // The data starts at the band's first row, so y counts from 0 and not from top.
                // Rows are stepped by inRowBytes and not by the width, because they can be padded.
                const uint8_t* in = static_cast<uint8_t*>(r->inData) + y * r->inRowBytes;
                uint8_t* out = static_cast<uint8_t*>(r->outData) + y * r->outRowBytes;
                for (int x = 0; x < filter.right - filter.left; ++x) {
                    out[x] = static_cast<uint8_t>(255 - in[x]);
                }
            }
        }
    }
    // Empty rectangles tell the host that no more data is wanted; left filled, they would bring a
    // Continue call after Start.
    r->inRect = r->outRect = HostRect16{};
}

class FilterHostServing : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.SetEntry(TestEntry);
        host.document.target = MakeLayer(40, 30);
        // Taken before a run, as the reference the results are compared with. It shares its planes
        // with the target, so it also shows when a write reaches a copy.
        original = host.document.target;
        // The default plug-in does all its work at Start, in bands of 7 rows. Tests that need
        // another one replace it before they call RunFilter.
        g_plugin = [](int16_t selector, FilterRecord* r, int16_t* result) {
            if (selector == kFilterSelectorStart) {
                InvertAllPlanes(r, result, 7);
            }
        };
    }
    // Drops the lambda, which may refer to locals of a test body that has already ended.
    void TearDown() override { g_plugin = nullptr; }

    FilterHost host;
    HostImage original;
};

TEST_F(FilterHostServing, RunsSelectorsInHostOrderAndKeepsTheOutput)
{
    host.settings.parameters = true;
    ASSERT_EQ(host.RunFilter(), kHostNoError) << host.LastError();
    std::vector<int16_t> order;
    for (const SelectorCall& call : host.Calls()) {
        order.push_back(call.selector);
    }
    // Parameters, Prepare, Start and Finish. Continue (4) is absent because the plug-in leaves
    // empty rectangles after Start.
    EXPECT_EQ(order, (std::vector<int16_t>{1, 2, 3, 5}));
    // Plane 3 is the transparency, inverted along with the colours: 200 becomes 55.
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(host.document.target.Pixel(k, 13, 17), 255 - original.Pixel(k, 13, 17)) << "plane " << k;
    }
}

// Output over the whole layer in one band takes the layer's planes for
// itself: the copies that shared them keep their pixels.
TEST_F(FilterHostServing, AWholeLayerOutputLeavesTheCopiesItSharedWith)
{
    g_plugin = [](int16_t selector, FilterRecord* r, int16_t* result) {
        if (selector == kFilterSelectorStart) {
            // 30 rows are the layer's full height, so one request covers a whole plane.
            InvertAllPlanes(r, result, 30);
        }
    };
    ASSERT_EQ(host.RunFilter(), kHostNoError) << host.LastError();
    // Built anew and so sharing nothing with the fixture's images. Had the host written into
    // shared planes, original would have changed with the target and could not serve as its own
    // reference.
    const HostImage fresh = MakeLayer(40, 30);
    for (int k = 0; k < 4; ++k) {
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{13, 17}, std::pair{39, 29}}) {
            EXPECT_EQ(original.Pixel(k, x, y), fresh.Pixel(k, x, y)) << "plane " << k;
            EXPECT_EQ(host.document.target.Pixel(k, x, y), 255 - fresh.Pixel(k, x, y)) << "plane " << k;
        }
    }
}

// Adds one to every pixel of `rect` in every plane through outData alone,
// in bands of `rows` rows: what it reads is what the host served as the
// layer's current pixels.
void AddOne(FilterRecord* r, int16_t* result, HostRect16 rect, int rows)
{
    for (int16_t plane = 0; plane < r->planes; ++plane) {
        for (int top = rect.top; top < rect.bottom; top += rows) {
            const int16_t bottom = static_cast<int16_t>(std::min<int>(top + rows, rect.bottom));
            // No input is asked for, so the values that get incremented can come from the output
            // buffer alone.
            r->inRect = HostRect16{};
            r->outRect = {static_cast<int16_t>(top), rect.left, bottom, rect.right};
            r->outLoPlane = r->outHiPlane = plane;
            if ((*result = r->advanceState()) != 0) {
                return;
            }
            for (int y = 0; y < bottom - top; ++y) {
                uint8_t* out = static_cast<uint8_t*>(r->outData) + y * r->outRowBytes;
                for (int x = 0; x < rect.right - rect.left; ++x) {
                    // Wraps from 255 to 0, which the expected value in the test does too.
                    ++out[x];
                }
            }
        }
    }
    r->outRect = HostRect16{};
}

// Output planes are the layer's until written: rows written in part or not
// at all keep their pixels (also rows written from the left edge to short
// of the right one), and a later request is served what an earlier one
// wrote, whether the plane is served in place or through a buffer.
TEST_F(FilterHostServing, PartlyWrittenPlanesKeepTheirOtherPixels)
{
    // The two rectangles are written one after the other in a single run. Where they overlap, the
    // second pass has to find the first one's result.
    struct Case {
        int32_t padding;
        HostRect16 first;  // top, left, bottom, right
        HostRect16 second;
        int rows;
    };
    // In the first case rows 0-4 stay as they are, rows 5-9 and 20-29 gain 1, and rows 10-19 gain
    // 2. Other cases stop short of the right edge, touch just the last and the first row, or
    // repeat the same rectangle.
    const Case cases[] = {
        {0, {5, 0, 20, 40}, {10, 0, 30, 40}, 4},  {3, {5, 0, 20, 40}, {10, 0, 30, 40}, 4},
        {0, {0, 3, 17, 30}, {10, 12, 30, 28}, 5}, {3, {0, 3, 17, 30}, {10, 12, 30, 28}, 30},
        {0, {0, 0, 30, 40}, {1, 2, 29, 39}, 30},  {3, {0, 0, 30, 40}, {0, 0, 30, 40}, 30},
        {0, {29, 0, 30, 40}, {0, 0, 1, 40}, 1},   {0, {0, 0, 30, 30}, {10, 0, 20, 30}, 7},
        {3, {0, 0, 30, 30}, {0, 0, 30, 30}, 30},
    };
    // Right and bottom are exclusive, as in the host's rectangles.
    const auto inside = [](const HostRect16& rect, int x, int y) {
        return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "padding " << c.padding << ", first rows " << c.first.top << "-"
                                        << c.first.bottom << ", band " << c.rows);
        // Each case starts from the same pixels, shared with original once more.
        host.document.target = original;
        host.settings.rowPadding = c.padding;
        g_plugin = [&c](int16_t selector, FilterRecord* r, int16_t* result) {
            if (selector == kFilterSelectorStart) {
                AddOne(r, result, c.first, c.rows);
                // The second pass would overwrite *result, so it runs only if the first one
                // succeeded.
                if (*result == 0) {
                    AddOne(r, result, c.second, c.rows);
                }
            }
        };
        ASSERT_EQ(host.RunFilter(), kHostNoError) << host.LastError();
        for (int k = 0; k < 4; ++k) {
            for (int y = 0; y < 30; ++y) {
                for (int x = 0; x < 40; ++x) {
                    // 0, 1 or 2, by how many of the two rectangles hold the pixel. The sum is cut
                    // to a byte below because AddOne wraps as well.
                    const int added = int(inside(c.first, x, y)) + int(inside(c.second, x, y));
                    ASSERT_EQ(host.document.target.Pixel(k, x, y), uint8_t(original.Pixel(k, x, y) + added))
                        << "plane " << k << " at " << x << "," << y;
                }
            }
        }
        // The target shared its planes with original at the start of the run, so a write in place
        // without separating them first would show here.
        const HostImage fresh = MakeLayer(40, 30);
        EXPECT_EQ(original.Pixel(0, 20, 15), fresh.Pixel(0, 20, 15)) << "the layer's copies keep their pixels";
    }
}

TEST_F(FilterHostServing, EveryBandFitsMaxSpaceAndRowsArePadded)
{
    // Exactly one band of the default plug-in: 7 rows of 40 pixels in one plane, 280 bytes. With 5
    // bytes of padding the rows take 315, yet the run has to succeed, so padding doesn't count
    // against the limit.
    host.settings.maxSpace = 40 * 7;
    host.settings.rowPadding = 5;
    ASSERT_EQ(host.RunFilter(), kHostNoError);
    for (const BandRequest& request : host.Requests()) {
        EXPECT_LE((request.rect.right - request.rect.left) * (request.rect.bottom - request.rect.top), 40 * 7);
    }
    // One byte less than a full band needs, so the plug-in's request can't be served.
    host.settings.maxSpace = 40 * 7 - 1;
    // The first run has inverted the target, and the last check needs the starting pixels.
    host.document.target = original;
    EXPECT_EQ(host.RunFilter(), kHostMemoryFull);
    EXPECT_EQ(host.document.target.Pixel(0, 1, 1), original.Pixel(0, 1, 1)) << "a failed run changes nothing";
}

TEST_F(FilterHostServing, FilterCasesDecideTransparencyAndSelection)
{
    struct Case {
        int16_t filterCase;
        int planes;
        bool alphaChanges;
        bool haveMask;
    };
    // Case 0 is expected to act like case 1, with three planes and no mask. The document has no
    // selection set here, so haveMask follows from the filter case.
    const Case cases[] = {
        {1, 3, false, false}, {2, 3, false, true},  {3, 4, true, true},  {4, 4, true, false},
        {5, 4, true, true},   {6, 4, false, false}, {7, 4, false, true}, {0, 3, false, false},
    };
    for (const Case& c : cases) {
        host.document.target = original;
        host.settings.filterCase = c.filterCase;
        ASSERT_EQ(host.RunFilter(), kHostNoError) << "case " << c.filterCase;
        EXPECT_EQ(host.Record().planes, c.planes) << "case " << c.filterCase;
        EXPECT_EQ(host.Record().haveMask != 0, c.haveMask) << "case " << c.filterCase;
        const HostImage& result = host.document.target;
        // After a case that serves three planes the layer has no transparency plane left, hence
        // the guard before Alpha() is read.
        EXPECT_EQ(result.HasAlpha(), c.planes == 4) << "case " << c.filterCase;
        if (result.HasAlpha()) {
            // An accepted write turns 200 into 55; in the protected cases the pixel has to stay
            // 200.
            EXPECT_EQ(result.Alpha()[5] != 200, c.alphaChanges) << "case " << c.filterCase;
        }
        // In cases 6 and 7 the plug-in still sees four planes and inverts the last one too. The
        // host discards that write and counts it.
        EXPECT_EQ(host.ProtectedWrites() > 0, c.filterCase >= 6) << "case " << c.filterCase;
    }
}

TEST_F(FilterHostServing, SelectionLimitsTheFilterAndBlendsTheResult)
{
    host.settings.filterCase = kFilterCaseEditableTransparencyWithSelection;
    // The order is left, top, right, bottom, unlike HostRect16, which starts with top.
    EXPECT_TRUE(host.document.SelectRect(10, 5, 20, 9));
    // Row 5, column 10, the selection's first pixel, is about half selected; the rest of the
    // rectangle stays as SelectRect left it.
    host.document.selection[static_cast<size_t>(5 * 40 + 10)] = 128;
    ASSERT_EQ(host.RunFilter(), kHostNoError);
    const HostRect16 filter = host.Record().filterRect;
    EXPECT_EQ((std::vector<int>{filter.left, filter.top, filter.right, filter.bottom}),
              (std::vector<int>{10, 5, 20, 9}));
    const HostImage& result = host.document.target;
    EXPECT_EQ(result.Pixel(0, 9, 5), original.Pixel(0, 9, 5));
    EXPECT_EQ(result.Pixel(0, 11, 6), 255 - original.Pixel(0, 11, 6));
    const int before = original.Pixel(0, 10, 5);
    // The pixel holds 210 and its inverse is 45. 128/255 of the difference of -165 is about -82,
    // which gives 128. The tolerance of 1 leaves the host's rounding open.
    EXPECT_NEAR(result.Pixel(0, 10, 5), before + (255 - 2 * before) * 128 / 255, 1) << "half selected";
}

TEST_F(FilterHostServing, OtherHostsServeTransparencyByTheirMasks)
{
    host.settings.hostSig = FourCharCode("PSPI");
    // Under the default host signature this case serves three planes. Here the two transparency
    // masks bring in the fourth, for reading and for writing.
    host.settings.filterCase = kFilterCaseFlatImageNoSelection;
    host.settings.inTransparencyMask = 1;
    host.settings.outTransparencyMask = 1;
    ASSERT_EQ(host.RunFilter(), kHostNoError);
    EXPECT_EQ(host.Record().planes, 4);
    // 255 - 200: the plug-in's write to the transparency was kept.
    EXPECT_EQ(host.document.target.Alpha()[0], 55);
}

TEST_F(FilterHostServing, BufferFaultsAndAbortsReachThePlugin)
{
    // advanceState reports success but inData is null, so the error code alone doesn't tell a
    // plug-in that it has data.
    host.settings.bufferFault = BufferFault::kNullData;
    g_plugin = [](int16_t selector, FilterRecord* r, int16_t* result) {
        if (selector == kFilterSelectorStart) {
            r->inRect = {0, 0, 1, 1};
            *result = r->advanceState();
            EXPECT_EQ(r->inData, nullptr);
            r->inRect = {};
        }
    };
    EXPECT_EQ(host.RunFilter(), kHostNoError);

    host.settings.bufferFault = BufferFault::kNone;
    // Bands of one row would take 120 calls for 30 rows in four planes, so the failure comes early
    // in the first plane.
    host.settings.advanceFailAfter = 3;
    g_plugin = [](int16_t selector, FilterRecord* r, int16_t* result) {
        if (selector == kFilterSelectorStart) {
            InvertAllPlanes(r, result, 1);
        }
    };
    EXPECT_EQ(host.RunFilter(), kHostUserCanceled);
    EXPECT_EQ(host.AdvanceCalls(), 3);
    EXPECT_EQ(host.Calls().back().selector, kFilterSelectorStart) << "no Finish after a failed Start";
    // Rows were inverted before the failure, yet the document keeps its old pixels.
    EXPECT_EQ(host.document.target.Pixel(0, 0, 0), original.Pixel(0, 0, 0));

    host.settings.advanceFailAfter = 0;
    host.settings.abortAfter = 2;
    int aborted = 0;
    g_plugin = [&aborted](int16_t selector, FilterRecord* r, int16_t*) {
        if (selector == kFilterSelectorStart) {
            for (int i = 0; i < 4; ++i) {
                aborted += r->abortProc();
                r->progressProc(i, 4);
            }
        }
    };
    EXPECT_EQ(host.RunFilter(), kHostNoError);
    // Of four calls the first returns 0 and the next three return 1: once raised, the abort stays
    // raised. This plug-in ignores it and sets no error, so the run still succeeds and all four
    // progress calls arrive.
    EXPECT_EQ(aborted, 3);
    EXPECT_EQ(host.Progress().size(), 4u);
}

TEST_F(FilterHostServing, ContinueIsCalledWhileThePluginAsksForData)
{
    // The classic protocol: rectangles set at Start, data handed at Continue.
    g_plugin = [](int16_t selector, FilterRecord* r, int16_t*) {
        if (selector == kFilterSelectorStart) {
            // Row 0 over the full width. Leaving the rectangles filled when Start returns is what
            // makes the host serve the data and call Continue.
            r->inRect = r->outRect = {0, 0, 1, 40};
            r->inLoPlane = r->inHiPlane = r->outLoPlane = 0;
            r->outHiPlane = 0;
        } else if (selector == kFilterSelectorContinue) {
            ASSERT_NE(r->outData, nullptr);
            // 40 bytes are the one requested row of one plane.
            std::fill_n(static_cast<uint8_t*>(r->outData), 40, 7);
            // Ends the protocol; with the rectangles still filled the host would call Continue
            // again.
            r->inRect = r->outRect = {};
        }
    };
    ASSERT_EQ(host.RunFilter(), kHostNoError);
    // Prepare, Start, one Continue and Finish; Parameters isn't called because the setting for it
    // was not turned on.
    EXPECT_EQ(host.Calls().size(), 4u);
    EXPECT_EQ(host.document.target.Pixel(0, 39, 0), 7);
    EXPECT_EQ(host.document.target.Pixel(0, 39, 1), original.Pixel(0, 39, 1));
}

}  // namespace
