// The host's planes read into RGBA pictures in every colour mode the plug-in
// takes: the filtered area and the active layer with its transparency.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "curl-plugin/filter/CurlPlugin.h"
#include "curl-plugin/ui/HostPlaneReader.h"
#include "framework/imaging/PlanarImage.h"
#include "platform/driver.h"
#include "support/ShellRun.h"
#include "support/TempFolder.h"

namespace {

// The sides differ, so a reader that swapped them or used the wrong row length would fetch other
// samples; the largest index is 4 * 7 + 6 = 34.
constexpr int32_t kWidth = 7;
constexpr int32_t kHeight = 5;

// The filter object whose dialog runs a step instead of a window.
class ReaderPlugin : public FilterInFolder<CurlPlugin> {
public:
    std::function<void(CurlPlugin&)> step;

protected:
    // Called from within host.RunFilter(), so the step reads the planes while the filter call is
    // still under way. With no step set it only cancels.
    DialogOutcome RunDialog() override
    {
        if (step)
            step(*this);
        return DialogOutcome::kCancelled;
    }
};

// Keeps the reported percents in order, so that a test can check how many came and which were
// first and last.
class Percents : public ProgressSink {
public:
    bool OnProgress(uint8_t percent, void* /*userValue*/) override
    {
        seen.push_back(percent);
        return true;
    }
    std::vector<uint8_t> seen;
};

uint8_t At(const PlanarImage& image, int plane, int x, int y)
{
    // Rows follow each other without padding: the row length is the width itself.
    return image.GetPlane(plane)[y * image.GetWidth() + x];
}

class HostPlaneReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qx::driver::Reset();
        plugin.folder = m_folder.WindowsFolder();
        run.OpenHostWindow();
        host.settings.parameters = true;
        host.settings.filterCase = kFilterCaseEditableTransparencyNoSelection;
    }
    void TearDown() override { qx::driver::Reset(); }

    // Colour planes of distinct ramps and a transparency ramp of its own.
    void MakeTarget(int16_t mode)
    {
        HostImage& t = host.document.target;
        ASSERT_TRUE(t.Create(mode, kWidth, kHeight, true));
        // The bound is inclusive because the plane after the last colour plane holds the
        // transparency. Values wrap at 256: in RGB the transparency (k = 3) of pixel 34 is 34 * 6
        // + 120 = 324, stored as 68.
        for (int k = 0; k <= t.ColorPlanes(); ++k)
            for (int32_t i = 0; i < kWidth * kHeight; ++i)
                t.Plane(k)[i] = uint8_t(i * (k + 3) + 40 * k);
    }

    TempFolder m_folder;
    ReaderPlugin plugin;
    ShellRun run{plugin};
    FilterHost& host = run.host;
};

TEST_F(HostPlaneReaderTest, EveryModeComesOutAsRgbWithItsAlpha)
{
    const struct {
        int16_t mode;
        size_t percents;  // 20, one a colour plane, 80, 90
    } cases[] = {{kHostModeGrayScale, 4}, {kHostModeRGB, 6}, {kHostModeCMYK, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        MakeTarget(c.mode);
        const HostImage& t = host.document.target;
        // An ASSERT inside the step leaves only the lambda, and a step that was not called would
        // fail nothing, so this flag shows that the checks were reached.
        bool ran = false;
        plugin.step = [&](CurlPlugin& filter) {
            ran = true;
            HostPlaneReader reader(filter);
            PlanarImage area;
            PlanarImage layer;
            Percents progress;
            ASSERT_TRUE(reader.ReadFilterArea(area));
            ASSERT_TRUE(reader.ReadActiveLayer(layer, kWidth, kHeight, progress));
            ASSERT_EQ(area.GetWidth(), kWidth);
            ASSERT_EQ(area.GetHeight(), kHeight);
            EXPECT_EQ(progress.seen.size(), c.percents);
            EXPECT_EQ(progress.seen.front(), 20);
            EXPECT_EQ(progress.seen.back(), 90);
            // Both ends of the top row, an inner pixel and the very last one: indices 0, 6, 17 and
            // 34.
            for (const auto& [x, y] : {std::pair{0, 0}, {6, 0}, {3, 2}, {6, 4}}) {
                const int i = y * kWidth + x;
                // The colour as the host's own conversion gives it for this pixel.
                uint8_t in[4] = {};
                // Only as many entries as the mode has colour planes are filled; grey leaves the
                // other three at 0, though all four pointers below stay valid.
                for (int k = 0; k < t.ColorPlanes(); ++k)
                    in[k] = t.Plane(k)[i];
                uint8_t rgb[3] = {};
                const uint8_t* const source[4] = {&in[0], &in[1], &in[2], &in[3]};
                uint8_t* const destination[3] = {&rgb[0], &rgb[1], &rgb[2]};
                // RGB samples must come through unchanged; grey and CMYK are compared with a
                // one-pixel conversion by the same filter object.
                if (c.mode == kHostModeRGB)
                    std::copy(in, in + 3, rgb);
                else
                    ASSERT_TRUE(filter.PlanesToRgb(source, destination, 1));
                for (int k = 0; k < 3; ++k) {
                    EXPECT_EQ(At(area, k, x, y), rgb[k]) << x << "," << y << " plane " << k;
                    EXPECT_EQ(At(layer, k, x, y), rgb[k]) << x << "," << y << " plane " << k;
                }
                // Without a selection the area's mask is the layer's transparency.
                EXPECT_EQ(At(area, 3, x, y), t.Alpha()[i]);
                EXPECT_EQ(At(layer, 3, x, y), t.Alpha()[i]);
            }
        };
        // The step refers to locals of this round, so it has to run here, before they go out of
        // scope.
        host.RunFilter();
        EXPECT_TRUE(ran);
    }
}

}  // namespace
