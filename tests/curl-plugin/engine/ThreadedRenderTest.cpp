// The render on many workers gives the bytes of the one-thread render, and
// its progress and cancel stay on the calling thread in the same sequence.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "EngineTestSupport.h"
#include "curl-plugin/engine/CurlModel.h"
#include "curl-plugin/engine/TileGrid.h"
#include "platform/sys_control.h"

namespace {

constexpr uint32_t kManyWorkers = 7;

struct Fold {
    float level, angle, radius, obliquity, curveAngle, torsionComplement;
    uint8_t noArcLimit;
};

// Pages whose sheets cross tile and band borders at every factor, odd sizes,
// and a page smaller than one band; curls (conical, downward) and folds.
struct Case {
    const char* name;
    int32_t width, height;
    uint8_t factor;
    Fold fold;
    int32_t channels;  // including alpha
    bool solidBack;
    bool clipped;
};
const Case kCases[] = {
    {"factor 1 across a tile border", 803, 1310, 1, {25, 330, 35, 0, 10, 90, 1}, 4, false, false},
    {"factor 2, fold 45", 530, 490, 2, {30, 330, 0, 0, 45, 90, 0}, 5, true, false},
    {"factor 4, conical downward curl", 257, 263, 4, {40, 200, 30, 60, -10, 70, 1}, 4, false, true},
    {"factor 8, fold 180", 131, 133, 8, {35, 60, 0, 0, 180, 90, 0}, 2, false, false},
    {"factor 8, curl", 199, 131, 8, {50, 100, 10, -80, 10, 20, 1}, 4, true, false},
    {"factor 8, tiny page", 7, 5, 8, {25, 330, 35, 0, 10, 90, 1}, 4, false, false},
};

// Sides with holes and half-opaque texels (opacity below 100), the back
// with colours of its own.
void PaintSides(TestPlanes& front, TestPlanes& back)
{
    for (int32_t y = 0; y < front.height; ++y) {
        for (int32_t x = 0; x < front.width; ++x) {
            for (int c = 0; c + 1 < front.channels; ++c) {
                front.At(c, x, y) = static_cast<uint8_t>(x * 7 + y * 3 + c * 50);
                back.At(c, x, y) = static_cast<uint8_t>(200 + ((x + y * 5 + c) & 31));
            }
            const bool hole = (x / 13 + y / 11) % 7 == 0;
            front.At(front.channels - 1, x, y) = hole ? 0 : ((x + y) % 5 == 0 ? 127 : 255);
        }
    }
}

// The sheet rendered as the final render places it, on `processors`.
std::vector<uint8_t> Render(const Case& k, uint32_t processors)
{
    CurlModel model;
    model.SetPageRect(0, 0, k.width, k.height);
    const Fold& f = k.fold;
    EXPECT_TRUE(
        model.AddFold(f.level, f.angle, f.radius, f.obliquity, f.curveAngle, f.torsionComplement, f.noArcLimit));
    EXPECT_TRUE(model.BuildMesh());
    double minX, minY, maxX, maxY;
    model.GetBounds(minX, minY, maxX, maxY);
    const int32_t w = static_cast<int32_t>(maxX - minX + 6), h = static_cast<int32_t>(maxY - minY + 6);
    model.Translate(static_cast<float>(static_cast<int32_t>(-minX + 3)),
                    static_cast<float>(static_cast<int32_t>(-minY + 3)), 0.0f);
    TestPlanes front(k.width, k.height, k.channels), back(k.width, k.height, k.channels);
    PaintSides(front, back);
    if (k.width > 10) {
        // Small enough, the render would stay on the calling thread.
        const uint64_t area = k.clipped ? static_cast<uint64_t>(w - 6) * (h - 7) : static_cast<uint64_t>(w) * h;
        EXPECT_GE(area * k.factor * k.factor, PageMesh::kThreadedSubpixels);
    }
    TestPlanes out(w, h, k.channels, 9);
    MeshRenderRequest request = MakeRequest(out, front, back, k.factor, 75.0f);
    const uint8_t colour[4] = {10, 200, 77, 3};
    if (k.solidBack) {
        request.back.solid = 1;
        request.back.solidColor = colour;
    }
    if (k.clipped) {
        request.clipLeft = 3;
        request.clipTop = 5;
        request.clipRight = w - 3;
        request.clipBottom = h - 2;
    }
    qx_sys_set_processor_count(processors);
    EXPECT_TRUE(model.Render(request));
    qx_sys_set_processor_count(0);
    return out.bytes;
}

TEST(ThreadedRender, ManyWorkersGiveTheOneThreadBytes)
{
    for (const Case& k : kCases) {
        SCOPED_TRACE(k.name);
        const std::vector<uint8_t> one = Render(k, 1);
        EXPECT_TRUE(Render(k, kManyWorkers) == one);
    }
}

// Records what the render reports, and where; cancels at one poll.
class CallerCheckingSink : public ProgressSink {
public:
    bool OnProgress(uint8_t percent, void*) override
    {
        offCaller = offCaller || std::this_thread::get_id() != caller;
        reports.push_back(percent);
        return true;
    }
    bool IsCancelled() override
    {
        offCaller = offCaller || std::this_thread::get_id() != caller;
        return ++polls == cancelAt;
    }

    std::thread::id caller = std::this_thread::get_id();
    bool offCaller = false;
    int polls = 0;
    int cancelAt = -1;
    std::vector<uint8_t> reports;
};

TEST(ThreadedRender, ProgressAndCancelStayOnTheCallingThread)
{
    // 600 x 300 at factor 4: 3 tiles across, bands down.
    const int cells = 3 * ((300 - 1) / TileGrid::BandPixels(4) + 1);
    PageMesh mesh;
    ASSERT_TRUE(FlatPage(mesh, 600, 300));
    TestPlanes texture(600, 300, 2, 255);
    struct Outcome {
        bool done;
        int error;
        CallerCheckingSink sink;
        std::vector<uint8_t> bytes;
    };
    const auto render = [&](uint32_t processors, int cancelAt) {
        Outcome o{};
        o.sink.cancelAt = cancelAt;
        TestPlanes out(600, 300, 2, 9);
        mesh.SetProgressSink(&o.sink);
        qx_sys_set_processor_count(processors);
        o.done = mesh.Render(MakeRequest(out, texture, texture, 4));
        qx_sys_set_processor_count(0);
        mesh.SetProgressSink(nullptr);
        o.error = mesh.GetError();
        o.bytes = out.bytes;
        return o;
    };
    const Outcome one = render(1, -1);
    ASSERT_TRUE(one.done);
    EXPECT_EQ(one.sink.polls, 2 + cells);
    EXPECT_EQ(one.sink.reports.front(), 0);
    EXPECT_EQ(one.sink.reports.back(), 100);
    const Outcome many = render(kManyWorkers, -1);
    EXPECT_TRUE(many.done);
    EXPECT_FALSE(many.sink.offCaller);
    EXPECT_EQ(many.sink.polls, one.sink.polls);
    EXPECT_EQ(many.sink.reports, one.sink.reports);
    EXPECT_TRUE(many.bytes == one.bytes);

    // A cancel after a few tiles: false without an error, and what was drawn
    // is drawn as the whole render draws it.
    const Outcome cancelled = render(kManyWorkers, 2 + 4);
    EXPECT_FALSE(cancelled.done);
    EXPECT_EQ(cancelled.error, 0);
    EXPECT_EQ(cancelled.sink.polls, 2 + 4);
    EXPECT_FALSE(cancelled.sink.offCaller);
    size_t drawn = 0;
    for (size_t i = 0; i < one.bytes.size(); ++i) {
        if (cancelled.bytes[i] != 9) {
            EXPECT_EQ(cancelled.bytes[i], one.bytes[i]) << i;
            ++drawn;
        }
    }
    EXPECT_GT(drawn, 0u);
}

}  // namespace
