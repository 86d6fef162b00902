// The host's pixel loops on the thread pool: on one worker and on many they
// give the same bytes, and the bytes a pixel-by-pixel reference gives, on
// pictures of several bands with odd sizes, in every mode.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <utility>

#include "framework/base/File.h"
#include "framework/base/ThreadPool.h"
#include "framework/imaging/PsdCodec.h"
#include "platform/sys_control.h"
#include "tools/filterhost/ChannelPortsServer.h"
#include "tools/filterhost/FilterHost.h"
#include "tools/filterhost/FilterHostCommand.h"
#include "tools/filterhost/HostColorMath.h"
#include "tools/filterhost/ImageFiles.h"

namespace {

// Several bands of rows and several compressed parts of a PNG; neither side
// a multiple of the 16 pixels a vector step takes.
constexpr int32_t kWidth = 1001;
constexpr int32_t kHeight = 401;
// 401 rows don't divide evenly by 7: 57 rows each leave 2 over.
constexpr uint32_t kManyWorkers = 7;

// Noise in every plane; the transparency plane has fully transparent and
// opaque runs between.
std::vector<uint8_t> NoisePlane(uint32_t seed, bool transparency)
{
    std::vector<uint8_t> plane(size_t(kWidth) * kHeight);
    uint32_t state = seed;
    for (size_t i = 0; i < plane.size(); ++i) {
        // Unsigned arithmetic wraps, so a seed gives the same plane every time. The tests rely on
        // this when they build a plane again to compare with it.
        state = state * 1664525u + 1013904223u;
        // The top byte, because the low bits of such a generator repeat after short periods.
        plane[i] = uint8_t(state >> 24);
        // Runs of 97 pixels in turn: 0-96 are transparent, 97-193 opaque, 194-290 keep the noise,
        // and 291 starts over. As 1001 is 10 * 97 + 31, the runs begin at other columns in the
        // next row.
        if (transparency && (i / 97) % 3 != 2) {
            plane[i] = (i / 97) % 3 == 0 ? 0 : 255;
        }
    }
    return plane;
}

// Four planes with different seeds, so that swapped planes show. The file reading test also uses
// them as the four inks of a CMYK picture.
struct Rgba {
    std::vector<uint8_t> red = NoisePlane(1, false);
    std::vector<uint8_t> green = NoisePlane(2, false);
    std::vector<uint8_t> blue = NoisePlane(3, false);
    std::vector<uint8_t> alpha = NoisePlane(4, true);
};

const Rgba& Noise()
{
    // Built once and kept until the program ends, so references and plane pointers taken from it
    // stay valid.
    static const Rgba noise;
    return noise;
}

HostImage NoiseImage(int16_t mode, bool withAlpha)
{
    const Rgba& n = Noise();
    HostImage image;
    // EXPECT and not ASSERT, since ASSERT can't be used in a function that returns a value.
    EXPECT_TRUE(image.CreateFromRgba(mode, kWidth, kHeight, n.red.data(), n.green.data(), n.blue.data(), n.alpha.data(),
                                     withAlpha));
    return image;
}

::testing::AssertionResult SamePixels(const HostImage& a, const HostImage& b)
{
    // Checked first because the loop below indexes both images by the plane and pixel counts of a.
    if (a.Mode() != b.Mode() || a.Width() != b.Width() || a.Height() != b.Height() ||
        a.PlaneCount() != b.PlaneCount()) {
        return ::testing::AssertionFailure() << "the images differ in mode, size or planes";
    }
    for (int k = 0; k < a.PlaneCount(); ++k) {
        // Finds the first differing pixel, so that a failure names one place instead of printing
        // 401401 values.
        const auto [first, second] = std::mismatch(a.Plane(k), a.Plane(k) + a.PixelCount(), b.Plane(k));
        if (first != a.Plane(k) + a.PixelCount()) {
            return ::testing::AssertionFailure() << "plane " << k << " differs at pixel " << (first - a.Plane(k))
                                                 << ": " << int(*first) << " against " << int(*second);
        }
    }
    return ::testing::AssertionSuccess();
}

// The colour of one pixel in a mode, from its RGB, as the host converts it.
void ModeColor(int16_t mode, uint8_t red, uint8_t green, uint8_t blue, uint8_t out[4])
{
    const uint8_t rgb[3] = {red, green, blue};
    // The host's conversion for a single pixel serves as the reference for its loops over whole
    // pictures.
    RgbToModeColor(mode, rgb, out);
}

class HostThreads : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running at the same time from deleting each other's
        // files.
        folder = std::filesystem::path(::testing::TempDir()) / ("filterhost_threads_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        // An ASSERT that fails halfway leaves the test before it resets the count, so this is done
        // here as well.
        qx_sys_set_processor_count(0);
        std::filesystem::remove_all(folder);
    }

    std::string Path(const std::string& name) const { return (folder / name).string(); }

    // The same work on one worker and on many; the many's result is returned
    // after both were compared.
    HostImage OnOneAndMany(const std::function<HostImage()>& work)
    {
        // work runs twice and has to build its result from scratch each time; state left over from
        // the first run would make the comparison meaningless.
        qx_sys_set_processor_count(1);
        const HostImage one = work();
        qx_sys_set_processor_count(kManyWorkers);
        const HostImage many = work();
        qx_sys_set_processor_count(0);
        EXPECT_TRUE(SamePixels(one, many));
        return many;
    }

    std::filesystem::path folder;
};

TEST_F(HostThreads, ReadingConvertsEveryFileIntoEveryMode)
{
    const Rgba& n = Noise();
    // The files: RGB and grey with transparency as PNG, CMYK as PSD.
    std::string error;
    ASSERT_TRUE(ImageFiles::SavePng(Path("rgb.png"), NoiseImage(kHostModeRGB, true), error)) << error;
    // Kept in a variable because its grey plane also gives the expected colours further down.
    const HostImage grey = NoiseImage(kHostModeGrayScale, true);
    ASSERT_TRUE(ImageFiles::SavePng(Path("grey.png"), grey, error)) << error;
    {
        PsdCodec writer;
        PsdDocumentInfo info;
        info.width = kWidth;
        info.height = kHeight;
        info.colorMode = kColorModeCmyk;
        ASSERT_TRUE(writer.SetDocumentInfo(info));
        PsdLayerInfo layer;
        layer.width = kWidth;
        layer.height = kHeight;
        // The fifth plane is the layer's transparency. Fully opaque, it lets the four inks come
        // back without being mixed with anything.
        const std::vector<uint8_t> opaque(n.red.size(), 255);
        const uint8_t* planes[5] = {n.red.data(), n.green.data(), n.blue.data(), n.alpha.data(), opaque.data()};
        ASSERT_TRUE(writer.AddLayer(layer, planes, kWidth));
        File file;
        ASSERT_TRUE(file.Open(qx_sys_windows_path(Path("cmyk.psd").c_str()), kFileWrite));
        ASSERT_TRUE(writer.SetOutput(&file));
        ASSERT_TRUE(writer.Write());
        // The file has to be complete on disk before the loop below loads it, and a failure to
        // close it would otherwise go unnoticed.
        ASSERT_TRUE(file.Close());
    }
    struct Input {
        const char* name;
        // The file's pixel i as RGB.
        std::function<void(size_t, uint8_t[3])> rgb;
        // Its CMYK planes, for a CMYK document read from a CMYK file.
        bool cmyk;
    };
    const Input files[] = {
        {"rgb.png", [&](size_t i, uint8_t out[3]) { out[0] = n.red[i], out[1] = n.green[i], out[2] = n.blue[i]; },
         false},
        {"grey.png", [&](size_t i, uint8_t out[3]) { out[0] = out[1] = out[2] = grey.Plane(0)[i]; }, false},
        {"cmyk.psd",
         [&](size_t i, uint8_t out[3]) {
             // The noise written as the file's four inks, in plane order; the transparency noise
             // stands in for black.
             const uint8_t cmyk[4] = {n.red[i], n.green[i], n.blue[i], n.alpha[i]};
             CmykToRgb(cmyk, out);
         },
         true},
    };
    for (const Input& file : files) {
        for (int16_t mode : {kHostModeGrayScale, kHostModeRGB, kHostModeCMYK}) {
            SCOPED_TRACE(std::string(file.name) + " into mode " + std::to_string(mode));
            const HostImage image = OnOneAndMany([&] {
                HostImage loaded;
                std::string failure;
                EXPECT_TRUE(ImageFiles::Load(Path(file.name), mode, loaded, failure)) << failure;
                return loaded;
            });
            ASSERT_EQ(image.Width(), kWidth);
            ASSERT_EQ(image.ColorPlanes(), ColorPlaneCount(mode));
            // Samples every 37th pixel. 37 shares no factor with the width of 1001 or with 16, so
            // the samples move through all columns and all positions within a vector step.
            for (size_t i = 0; i < image.PixelCount(); i += 37) {
                // The raw inks, which stay the expected values just for a CMYK file read as CMYK;
                // the branch below replaces them otherwise.
                uint8_t expected[4] = {n.red[i], n.green[i], n.blue[i], n.alpha[i]};
                // CMYK into CMYK has to keep the file's bytes. Going through RGB and back could
                // change them.
                if (!file.cmyk || mode != kHostModeCMYK) {
                    uint8_t rgb[3];
                    file.rgb(i, rgb);
                    ModeColor(mode, rgb[0], rgb[1], rgb[2], expected);
                }
                for (int k = 0; k < image.ColorPlanes(); ++k) {
                    ASSERT_EQ(image.Plane(k)[i], expected[k]) << "plane " << k << " pixel " << i;
                }
            }
        }
    }
}

// Inverts every plane of the filter rectangle: all planes in one request or
// one plane a request, through advanceState.
bool g_allPlanesAtOnce = true;

// Being a plain function, it gets its way of asking through g_allPlanesAtOnce, which the test sets
// before it runs the host.
void InvertEntry(int16_t selector, void* record, intptr_t*, int16_t* result)
{
    if (selector != kFilterSelectorStart) {
        return;
    }
    auto* r = static_cast<FilterRecord*>(record);
    const HostRect16 rect = r->filterRect;
    const int planes = g_allPlanesAtOnce ? r->planes : 1;
    // With four planes this is either one request for planes 0-3 or four requests with lo equal to
    // hi.
    for (int16_t lo = 0; lo < r->planes; lo = int16_t(lo + planes)) {
        r->inRect = r->outRect = rect;
        r->inLoPlane = r->outLoPlane = lo;
        r->inHiPlane = r->outHiPlane = int16_t(lo + planes - 1);
        if ((*result = r->advanceState()) != 0) {
            return;
        }
        for (int y = 0; y < rect.bottom - rect.top; ++y) {
            const uint8_t* in = static_cast<const uint8_t*>(r->inData) + y * r->inRowBytes;
            uint8_t* out = static_cast<uint8_t*>(r->outData) + y * r->outRowBytes;
            // A row holds width * planes bytes, 4004 for four planes of this picture. Inverting
            // treats them alike, so it doesn't matter which plane a byte belongs to.
            for (int x = 0; x < (rect.right - rect.left) * planes; ++x) {
                out[x] = uint8_t(255 - in[x]);
            }
        }
    }
    r->inRect = r->outRect = HostRect16{};
}

TEST_F(HostThreads, ServingBandsAndTakingTheOutputBack)
{
    struct Case {
        int16_t mode;
        int16_t filterCase;
        bool allPlanes;
        bool selection;
    };
    const Case cases[] = {
        {kHostModeRGB, kFilterCaseEditableTransparencyNoSelection, true, false},
        {kHostModeRGB, kFilterCaseEditableTransparencyNoSelection, false, false},
        {kHostModeGrayScale, kFilterCaseEditableTransparencyNoSelection, true, false},
        {kHostModeCMYK, kFilterCaseEditableTransparencyNoSelection, true, false},
        {kHostModeCMYK, kFilterCaseFlatImageNoSelection, true, false},  // flattened over white
        {kHostModeRGB, kFilterCaseEditableTransparencyWithSelection, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", case " + std::to_string(c.filterCase) +
                     (c.allPlanes ? ", all planes" : ", one plane") + " a request");
        // Set before both runs, so one worker and many serve the same requests.
        g_allPlanesAtOnce = c.allPlanes;
        const HostImage original = NoiseImage(c.mode, true);
        // Assigned in both runs; the checks below see the one from many workers.
        HostImage served;
        const HostImage result = OnOneAndMany([&] {
            FilterHost host;
            host.SetEntry(InvertEntry);
            host.settings.filterCase = c.filterCase;
            // Shares the planes of original, which is compared with the served layer afterwards.
            host.document.target = original;
            if (c.selection) {
                // A selection of every shade, in rows of its own.
                host.document.selection = NoisePlane(9, false);
            }
            EXPECT_EQ(host.RunFilter(), kHostNoError) << host.LastError();
            // Copied out because the host is gone when the lambda returns.
            served = host.Source();
            return host.document.target;
        });
        const bool flat = c.filterCase == kFilterCaseFlatImageNoSelection;
        // The flat case serves the layer mixed with white, which can't equal the original; its
        // pixels are checked by formula in the loop instead.
        if (!flat) {
            EXPECT_TRUE(SamePixels(served, original))
                << "the served layer is the document's and the plug-in's writes leave it alone";
        }
        // The same seed as the selection given to the host, so mask[i] is what pixel i was
        // selected with.
        const std::vector<uint8_t> mask = NoisePlane(9, false);
        for (size_t i = 0; i < result.PixelCount(); i += 29) {
            for (int k = 0; k < result.PlaneCount(); ++k) {
                const int before = served.Plane(k)[i];
                if (flat) {
                    uint8_t white[4];
                    ModeColor(c.mode, 255, 255, 255, white);
                    const unsigned a = original.Alpha()[i];
                    // Blends over white by the transparency, rounded to the nearest value. With a
                    // pixel of 100, a = 128 and a white of 255 it is (12800 + 32385 + 127) / 255 =
                    // 177. At a = 255 the pixel stays, at 0 it is plain white.
                    ASSERT_EQ(before, (original.Plane(k)[i] * a + white[k] * (255 - a) + 127) / 255) << "flattened";
                }
                int expected = 255 - before;
                if (c.selection) {
                    const int delta = expected - before;
                    // Division cuts towards zero, so the rounding term takes the sign of delta.
                    // With before = 200 and a mask of 128, delta is -145 and (-18560 - 127) / 255
                    // = -73, giving 127; without the term it would be -72.
                    expected = before + (delta * mask[i] + (delta >= 0 ? 127 : -127)) / 255;
                }
                ASSERT_EQ(result.Plane(k)[i], expected) << "plane " << k << " pixel " << i;
            }
        }
    }
}

TEST_F(HostThreads, PngFilesAreTheSameBytesAndReadBack)
{
    // Two bytes a pixel, for grey with transparency, is the smallest picture among the cases, so
    // the larger ones have several parts too.
    ASSERT_GT(size_t(kWidth) * kHeight * 2, PngFileWriter::kPartBytes) << "several compressed parts";
    struct Case {
        int16_t mode;
        bool withAlpha;
        PngCompression compression;
    };
    const Case cases[] = {
        {kHostModeRGB, true, PngCompression::kFast},           {kHostModeRGB, false, PngCompression::kFast},
        {kHostModeGrayScale, true, PngCompression::kFast},     {kHostModeCMYK, false, PngCompression::kFast},
        {kHostModeGrayScale, true, PngCompression::kSmallest},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.withAlpha ? " with" : " without") + " transparency" +
                     (c.compression == PngCompression::kFast ? ", fast" : ", smallest"));
        const HostImage image = NoiseImage(c.mode, c.withAlpha);
        // Index 0 takes the file written by one worker, index 1 the one written by many.
        std::string bytes[2];
        for (uint32_t workers : {1u, kManyWorkers}) {
            qx_sys_set_processor_count(workers);
            std::string error;
            ASSERT_TRUE(ImageFiles::SavePng(Path("out.png"), image, c.compression, error)) << error;
            std::ifstream in(Path("out.png"), std::ios::binary);
            std::ostringstream file;
            file << in.rdbuf();
            // Both runs write to the same path, so the bytes are taken into memory before the next
            // run replaces the file.
            bytes[workers == 1 ? 0 : 1] = file.str();
        }
        qx_sys_set_processor_count(0);
        // Compared as a bool, since EXPECT_EQ would print both binary files on a failure.
        EXPECT_TRUE(bytes[0] == bytes[1]) << "the files differ";

        // Read back, the file holds the image as RGB (grey as grey) with its transparency.
        HostImage read;
        std::string error;
        // PNG has no CMYK, so such an image comes back as RGB and is compared with its own
        // conversion to RGB.
        const int16_t readMode = c.mode == kHostModeGrayScale ? kHostModeGrayScale : kHostModeRGB;
        ASSERT_TRUE(ImageFiles::Load(Path("out.png"), readMode, read, error)) << error;
        std::vector<uint8_t> red, green, blue, alpha;
        ASSERT_TRUE(image.ToRgba(red, green, blue, alpha));
        ASSERT_EQ(read.PixelCount(), red.size());
        // Expected even for the cases saved without transparency; there the plane is compared with
        // the alpha that ToRgba returned.
        ASSERT_TRUE(read.HasAlpha());
        const std::vector<uint8_t>* expected[4] = {&red, &green, &blue, &alpha};
        for (int k = 0; k < read.PlaneCount(); ++k) {
            // The transparency follows the colour planes, so its index depends on the mode: 1 for
            // grey, where red holds the grey value, and 3 for RGB.
            const std::vector<uint8_t>& plane = k == read.ColorPlanes() ? alpha : *expected[k];
            EXPECT_TRUE(std::equal(plane.begin(), plane.end(), std::as_const(read).Plane(k))) << "plane " << k;
        }
    }
}

TEST_F(HostThreads, OtherLayersCompositeAlikeAndAMergedTargetIsShared)
{
    HostDocument document;
    document.target = NoiseImage(kHostModeRGB, true);
    DocumentLayer below;
    below.image = NoiseImage(kHostModeRGB, false);
    // Pushed 13 pixels out on the left and down to row 250, the layer covers columns 0-987 of rows
    // 250-400. This tests clipping on the left and at the bottom.
    below.left = -13;
    below.top = 250;
    document.layers.push_back(below);
    // One layer lies below the target, so the target comes second in the stack.
    document.targetIndex = 1;
    const HostImage merged = OnOneAndMany([&] {
        HostImage composite;
        EXPECT_TRUE(document.BuildMerged(composite));
        return composite;
    });
    // Where the lower layer is not, the target alone: white where it is fully
    // transparent. Over the lower layer, opaque.
    const HostImage& target = document.target;
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const size_t i = size_t(y) * kWidth + size_t(x);
            // The part over the lower layer. Its colours are compared between one worker and many,
            // but here just its opacity is checked.
            if (y >= 250 && x < kWidth - 13) {
                ASSERT_EQ(merged.Alpha()[i], 255) << x << "," << y;
                continue;
            }
            const uint8_t alpha = target.Alpha()[i];
            ASSERT_EQ(merged.Alpha()[i], alpha) << x << "," << y;
            // Partly transparent pixels keep their colour unmixed, with the transparency beside
            // it; white replaces the colour just where alpha is 0.
            ASSERT_EQ(merged.Plane(1)[i], alpha == 0 ? 255 : target.Plane(1)[i]) << x << "," << y;
        }
    }

    // A document of the target alone: the merged image is the target's own
    // planes while none of its pixels is fully transparent, else white there.
    document.layers.clear();
    document.targetIndex = 0;
    // The noise has fully transparent runs, which must show as white, so the target's own planes
    // won't do.
    EXPECT_FALSE(document.MergedIsTarget());
    // 1 is the smallest value that isn't fully transparent, and it is already enough for sharing.
    std::fill(document.target.Alpha(), document.target.Alpha() + document.target.PixelCount(), 1);
    EXPECT_TRUE(document.MergedIsTarget());
    HostImage shown = document.target;
    ChannelPortsServer ports;
    ASSERT_TRUE(ports.Build(document, shown));
    // The second channel in the list, plane 1 of the target.
    const ReadChannelDesc* green = ports.DocumentInfo()->mergedCompositeChannels->next;
    // Compares addresses, not pixels: the port has to point into the target's own plane. The const
    // access matters, as asking for a writable plane could separate shared planes and give another
    // address.
    EXPECT_EQ(reinterpret_cast<const HostChannelPort*>(green->port)->data, std::as_const(document.target).Plane(1));
    uint8_t pixel = 0;
    PixelMemoryDesc memory = {&pixel, 8, 8, 0, 8};
    // A single pixel, column 7 of row 5, to match the one byte of room in memory.
    HostRect32 rect = {5, 7, 6, 8};  // top, left, bottom, right
    ASSERT_EQ(ChannelPortsServer::ReadPixels(green->port, 0, &rect, &memory), kSuiteNoError);
    EXPECT_EQ(pixel, document.target.Pixel(1, 7, 5));
    // One fully transparent pixel is enough to end the sharing, and the answer follows the current
    // pixels without rebuilding anything.
    document.target.Alpha()[5 * kWidth + 7] = 0;
    EXPECT_FALSE(document.MergedIsTarget());
}

TEST_F(HostThreads, TheThreadsOptionSetsTheWorkersForOneRun)
{
    const std::string input = Path("in.png");
    std::string error;
    HostImage small;
    ASSERT_TRUE(small.Create(kHostModeRGB, 8, 4, false));
    ASSERT_TRUE(ImageFiles::SavePng(input, small, error)) << error;
    // Read before the run, because the count depends on the machine.
    const int32_t machine = ThreadPool::GetWorkerCount();
    std::ostringstream out, err;
    FilterHostCommand command;
    ASSERT_EQ(
        command.Run({QX_TEST_FILTER, "--in", input, "--out", Path("out.png"), "--threads", "3", "--timings"}, out, err),
        0)
        << err.str();
    // The line break is part of the search, so that a count such as 30 doesn't match.
    EXPECT_NE(out.str().find("threads: 3\n"), std::string::npos) << out.str();
    // The command runs inside the test program, so a count left at 3 would carry over into
    // whatever runs next.
    EXPECT_EQ(ThreadPool::GetWorkerCount(), machine) << "the machine's count again after the run";
}

}  // namespace
