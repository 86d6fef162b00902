/*
 * Runs a test's body inside a real call from the host. RunStart stores the body and calls the
 * start selector; the host then enters BridgeEntry, which points the bridge at that call's records
 * before handing it to the body. The entry has no parameter for context, so the bridge and the
 * body reach it through globals that SetUp and RunStart must set first.
 */
#include "BridgeFixture.h"

namespace {

HostBridge* g_bridge = nullptr;
std::function<void(HostBridge&)> g_body;

void BridgeEntry(int16_t selector, void* record, intptr_t* data, int16_t* result)
{
    g_bridge->SetCallRecords(selector, record, data, result);
    *result = 0;
    if (g_body) {
        g_body(*g_bridge);
    }
}

}  // namespace

void BridgeFixture::SetUp()
{
    g_bridge = &bridge;
    host.SetEntry(BridgeEntry);
    host.document.target = MakeLayer(kHostModeRGB, 64, 48, true);
}

void BridgeFixture::TearDown()
{
    g_body = nullptr;
    // A test may have ended its session itself.
    if (host.InSession()) {
        EXPECT_TRUE(host.EndSession(false));
    }
}

HostImage BridgeFixture::MakeLayer(int16_t mode, int32_t width, int32_t height, bool alpha)
{
    HostImage image;
    EXPECT_TRUE(image.Create(mode, width, height, alpha));
    for (int k = 0; k < image.ColorPlanes(); ++k) {
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                image.Plane(k)[static_cast<size_t>(y * width + x)] = static_cast<uint8_t>(x + 3 * y + 50 * k);
            }
        }
    }
    if (alpha) {
        std::fill(image.Alpha(), image.Alpha() + image.PixelCount(), 200);
    }
    return image;
}

int16_t BridgeFixture::RunStart(const std::function<void(HostBridge&)>& body)
{
    // An open session is reused, so a test can make several calls in one session. It must end the
    // session itself to get a new one.
    if (!host.InSession() && !host.BeginSession()) {
        ADD_FAILURE() << host.LastError();
        return 1;
    }
    g_body = body;
    const int16_t result = host.Call(kFilterSelectorStart);
    // The body may refer to the test's locals, so it is dropped once the call is over.
    g_body = nullptr;
    return result;
}
