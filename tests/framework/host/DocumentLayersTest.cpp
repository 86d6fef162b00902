// Other layers of the document through the ChannelPorts suite.
#include "BridgeFixture.h"

#include <vector>

#include "framework/imaging/PlanarImage.h"

namespace {

class DocumentLayers : public BridgeFixture {
protected:
    void SetUp() override
    {
        // The base comes first: it connects the host to the bridge and makes the 64 by 48 target
        // these layers lie over.
        BridgeFixture::SetUp();
        DocumentLayer grey;
        grey.name = "Grey";
        grey.sheetId = 7;
        // With its size of 20 by 10 the layer covers columns 10 to 29 and rows 5 to 14, so its
        // bounds are 10, 5, 30, 15.
        grey.left = 10;
        grey.top = 5;
        grey.image = MakeLayer(kHostModeRGB, 20, 10, true);
        host.document.layers.push_back(std::move(grey));
        DocumentLayer adjustment;
        adjustment.name = "Levels";
        adjustment.sheetId = 8;
        // A layer without pixels. Its key exists, yet bounds and reads have to treat it as
        // unusable.
        adjustment.pixelBased = false;
        host.document.layers.push_back(std::move(adjustment));
    }
};

TEST_F(DocumentLayers, BoundsOfKnownAndUnknownLayers)
{
    RunStart([](HostBridge& b) {
        const HostRect layer = b.GetLayerBounds(7);
        EXPECT_EQ((std::vector<int32_t>{layer.left, layer.top, layer.right, layer.bottom}),
                  (std::vector<int32_t>{10, 5, 30, 15}));
        // The merged key stands for the whole document, so its bounds are the target's 64 by 48.
        const HostRect merged = b.GetLayerBounds(HostBridge::kMergedLayerKey);
        EXPECT_EQ(merged.right, 64);
        EXPECT_EQ(merged.bottom, 48);
        // 99 belongs to no layer and 8 to the one without pixels. Both must give unset edges, all
        // four of them, so a caller can tell this from an empty rectangle.
        for (int32_t key : {99, 8}) {
            const HostRect unknown = b.GetLayerBounds(key);
            EXPECT_EQ((std::vector<int32_t>{unknown.left, unknown.top, unknown.right, unknown.bottom}),
                      (std::vector<int32_t>(4, kUnsetCoord)))
                << "key " << key;
        }
    });
}

TEST_F(DocumentLayers, FullResolutionPlanes)
{
    RunStart([](HostBridge& b) {
        std::vector<std::vector<uint8_t>> storage(4, std::vector<uint8_t>(200));
        // The fifth entry stays null because only four planes are asked for.
        uint8_t* planes[5] = {storage[0].data(), storage[1].data(), storage[2].data(), storage[3].data(), nullptr};
        // The rectangle is in document coordinates, while the buffers start at its corner.
        // Document pixel 14, 8 therefore lands at column 4, row 3, where plane 0 holds 4 + 9 = 13
        // and plane 2 holds 113.
        ASSERT_TRUE(b.ReadLayerPlanes(7, planes, 20, 10, 4, 10, 5, 30, 15));
        EXPECT_EQ(storage[0][3 * 20 + 4], static_cast<uint8_t>(4 + 9));
        EXPECT_EQ(storage[2][3 * 20 + 4], static_cast<uint8_t>(4 + 9 + 100));
        EXPECT_EQ(storage[3][0], 200);
        // The target layer: its transparency is the one the document holds.
        std::vector<std::vector<uint8_t>> target(4, std::vector<uint8_t>(64 * 48));
        uint8_t* targetPlanes[5] = {target[0].data(), target[1].data(), target[2].data(), target[3].data(), nullptr};
        ASSERT_TRUE(b.ReadLayerPlanes(1, targetPlanes, 64, 48, 4, 0, 0, 64, 48));
        // Index 65 is column 1 of row 1.
        EXPECT_EQ(target[1][64 + 1], 1 + 3 + 50);
    });
}

TEST_F(DocumentLayers, PlaneCountMismatchFailsBeforeWriting)
{
    // Layer and target are changed before the session starts. A grey layer has one colour plane,
    // and with the transparency that makes two.
    host.document.layers[0].image = MakeLayer(kHostModeGrayScale, 20, 10, false);
    host.document.target = MakeLayer(kHostModeGrayScale, 64, 48, true);
    RunStart([](HostBridge& b) {
        std::vector<std::vector<uint8_t>> storage(4, std::vector<uint8_t>(200, 0xEE));
        uint8_t* planes[5] = {storage[0].data(), storage[1].data(), storage[2].data(), storage[3].data(), nullptr};
        // Four planes are wanted where grey gives two. The count has to be checked before the
        // first copy, or the caller would be left with some planes filled and others not.
        EXPECT_FALSE(b.ReadLayerPlanes(7, planes, 20, 10, 4, 10, 5, 30, 15));
        for (const auto& plane : storage) {
            EXPECT_EQ(plane[0], 0xEE) << "nothing written";
        }
        ASSERT_TRUE(b.ReadLayerPlanes(7, planes, 20, 10, 2, 10, 5, 30, 15));
        EXPECT_EQ(storage[0][21], 1 + 3);
        // The layer was made without transparency, so the bridge itself has to fill the second
        // plane.
        EXPECT_EQ(storage[1][21], 255) << "no transparency: opaque";
        // The rectangle is 30 - 10 = 20 wide but the buffer only 19. This read does not scale, so
        // the sizes must agree.
        EXPECT_FALSE(b.ReadLayerPlanes(7, planes, 19, 10, 2, 10, 5, 30, 15)) << "width must match";
    });
}

TEST_F(DocumentLayers, ScaledReadsConvertToRgb)
{
    struct Case {
        int16_t mode;
        uint8_t red, green, blue;
    };
    // One flat colour per mode; CMYK white must stay white.
    const Case cases[] = {{kHostModeRGB, 10, 20, 30}, {kHostModeGrayScale, 90, 90, 90}, {kHostModeCMYK, 255, 255, 255}};
    for (const Case& c : cases) {
        HostImage layer;
        // 800 is 40 * 20. Each plane holds a single value, so averaging pixels cannot change it
        // and the checks can be exact.
        std::vector<uint8_t> r(800, c.red), g(800, c.green), bl(800, c.blue), a(800, 128);
        EXPECT_TRUE(layer.CreateFromRgba(c.mode, 40, 20, r.data(), g.data(), bl.data(), a.data(), true));
        // The target takes the same mode, so that the layer and its document agree on it.
        host.document.target = MakeLayer(c.mode, 64, 48, true);
        host.document.layers[0].image = layer;
        RunStart([&](HostBridge& b) {
            PlanarImage image;
            ASSERT_TRUE(image.Create(10, 5, kRgba));
            // The layer covers 10, 5 to 50, 25 exactly, and is reduced four times in each
            // direction to the 10 by 5 image. No pixel from outside it gets mixed in.
            ASSERT_TRUE(b.ReadLayerScaled(7, image, 10, 5, 50, 25));
            EXPECT_EQ(image.GetPlane(0)[7], c.red);
            EXPECT_EQ(image.GetPlane(1)[7], c.green);
            EXPECT_EQ(image.GetPlane(2)[7], c.blue);
            EXPECT_EQ(image.GetPlane(3)[7], 128);
        });
        // The next mode needs a new session, which RunStart begins only when none is open.
        EXPECT_TRUE(host.EndSession(false));
    }
}

TEST_F(DocumentLayers, MergedDocumentAndHostsWithoutLayers)
{
    RunStart([](HostBridge& b) {
        PlanarImage image;
        ASSERT_TRUE(image.Create(64, 48, kRgba));
        ASSERT_TRUE(b.ReadLayerScaled(HostBridge::kMergedLayerKey, image, 0, 0, 64, 48));
        // The first pixel lies outside the layer at 10, 5, so it shows the target alone.
        EXPECT_EQ(image.GetPlane(0)[0], 0);
        EXPECT_EQ(image.GetPlane(3)[0], 200);
        // Column 12, row 6 lies in both layers, each with transparency 200. Laid over each other
        // they give about 200 + 200 * 55 / 255 = 243; the test asks only for more than 200.
        EXPECT_GT(image.GetPlane(3)[6 * 64 + 12], 200) << "two layers over each other";
        EXPECT_FALSE(b.ReadLayerScaled(8, image, 0, 0, 64, 48)) << "not pixel based";
    });
    EXPECT_TRUE(host.EndSession(false));
    host.settings.channelPorts = false;
    // The fixture's bridge has already used the suite in the first session. A new one has to ask
    // this host for it and be refused.
    HostBridge fresh;
    // An entry that does nothing keeps the host's own calls away from the fixture's bridge. The
    // new bridge gets the session's record directly below.
    host.SetEntry([](int16_t, void*, intptr_t*, int16_t*) {});
    ASSERT_TRUE(host.BeginSession());
    fresh.SetCallRecords(kFilterSelectorStart, &host.Record(), nullptr, nullptr);
    EXPECT_FALSE(fresh.AcquireChannelPorts());
    EXPECT_EQ(fresh.GetLayerBounds(HostBridge::kMergedLayerKey).left, kUnsetCoord);
}

TEST_F(DocumentLayers, SuiteIsReleasedWhenTheBridgeGoes)
{
    // The count belongs to the class and may include releases from earlier tests, so only the
    // difference is compared.
    const int64_t released = FilterHost::SuitesReleased();
    {
        HostBridge local;
        RunStart([&](HostBridge& b) {
            local.SetCallRecords(kFilterSelectorStart, b.GetFilterRecord(), nullptr, nullptr);
            ASSERT_TRUE(local.AcquireChannelPorts());
            // A second acquire must reuse the suite already held. If it took another, one release
            // at the end would not balance it.
            ASSERT_TRUE(local.AcquireChannelPorts());
        });
        // The record of the last call is gone before the bridge.
        EXPECT_TRUE(host.EndSession(false));
        // The record is emptied and the bridge then gets none at all. To release the suite, its
        // destructor must rely on what it kept when acquiring it.
        host.Record() = {};
        local.SetCallRecords(kFilterSelectorFinish, nullptr, nullptr, nullptr);
    }
    EXPECT_EQ(FilterHost::SuitesReleased(), released + 1);
}

}  // namespace
