// Band transfers between the bridge and filterhost.
#include "BridgeFixture.h"

#include <cstring>
#include <vector>

namespace {

using BandTransfer = BridgeFixture;

// True only if all four edges of the input, output and mask rectangles are 0. An empty rectangle
// at another place, such as 5, 5, 5, 5, does not pass. The tests call it after successful and
// failed transfers alike, because a transfer must leave no request standing in the record.
bool RectsAreZero(const FilterRecord* r)
{
    const HostRect16 rects[] = {r->inRect, r->outRect, r->maskRect};
    for (const HostRect16& rect : rects) {
        if (rect.top != 0 || rect.left != 0 || rect.bottom != 0 || rect.right != 0) {
            return false;
        }
    }
    return true;
}

TEST_F(BandTransfer, ThousandPixelRowsGoTwoRowsABand)
{
    // A row takes 1000 bytes, so a space of 2500 holds two whole rows and the 500 bytes left over
    // go unused.
    host.document.target = MakeLayer(kHostModeRGB, 1000, 9, true);
    host.settings.maxSpace = 2500;
    // Copied before the session starts, so that later checks compare with pixels no transfer has
    // changed.
    const HostImage original = host.document.target;
    ASSERT_EQ(RunStart([&](HostBridge& b) {
                  std::vector<uint8_t> plane(1000 * 9);
                  // An ASSERT inside the body leaves only the lambda. RunStart still returns, and
                  // the test goes on with the checks below it.
                  ASSERT_TRUE(b.ReadPlane(1, 0, 0, 1000, 9, plane.data(), 1000));
                  EXPECT_TRUE(RectsAreZero(b.GetFilterRecord()));
                  // Index 5 * 1000 + 7 is column 7 of row 5, which lies in the third band (rows 4
                  // and 5). MakeLayer put 7 + 15 + 50 = 72 there.
                  EXPECT_EQ(plane[5 * 1000 + 7], original.Pixel(1, 7, 5));
                  for (uint8_t& v : plane) {
                      v = static_cast<uint8_t>(255 - v);
                  }
                  ASSERT_TRUE(b.WritePlane(1, 0, 0, 1000, 9, plane.data(), 1000));
                  EXPECT_TRUE(RectsAreZero(b.GetFilterRecord()));
                  // The rectangle is given as left, top, right, bottom with right and bottom
                  // exclusive. Rows 4 and 5 are filled, which fit one band. Plane 3 is the
                  // transparency, after the three colours.
                  ASSERT_TRUE(b.FillPlane(3, 0, 4, 1000, 6, 9));
                  EXPECT_TRUE(RectsAreZero(b.GetFilterRecord()));
              }),
              kHostNoError);
    // 9 rows: bands of 2, 2, 2, 2, 1 for the read and the write, 1 for the fill.
    ASSERT_EQ(host.Requests().size(), 11u);
    // Requests 0 to 4 are the read and 5 to 9 the write, so i % 5 is the band within its transfer.
    // The tops are 0, 2, 4, 6 and 8, and the band at 8 has the one row left. Request 10, the fill,
    // is not looked at here.
    for (size_t i = 0; i < 10; ++i) {
        const HostRect16& rect = host.Requests()[i].rect;
        EXPECT_EQ(rect.bottom - rect.top, i % 5 == 4 ? 1 : 2);
        EXPECT_EQ(rect.top, (i % 5) * 2);
    }
    ASSERT_TRUE(host.EndSession(true));
    // The last pixel of the short last band: 999 + 24 + 50 = 1073, stored as 49, so 206 is
    // expected after the inversion.
    EXPECT_EQ(host.document.target.Pixel(1, 999, 8), 255 - original.Pixel(1, 999, 8));
    EXPECT_EQ(host.document.target.Pixel(3, 0, 4), 9);
    // Row 6 is the first below the filled rectangle and keeps the 200 from MakeLayer.
    EXPECT_EQ(host.document.target.Pixel(3, 0, 6), 200);
}

// A plane of several megabytes is copied in parts on the workers: every
// row still lands at its place, in the host's padded rows and in the
// caller's wider ones.
TEST_F(BandTransfer, LargePlanesArriveWholeInParts)
{
    constexpr int32_t kWidth = 2600;
    constexpr int32_t kHeight = 1700;
    // The caller's rows are 3 bytes longer than the plane is wide and the host's get 5 bytes of
    // padding. With three different row lengths, a copy that steps by the wrong one shifts every
    // row after the first.
    constexpr uint32_t kStride = kWidth + 3;
    host.document.target = MakeLayer(kHostModeRGB, kWidth, kHeight, true);
    host.settings.rowPadding = 5;
    const HostImage original = host.document.target;
    ASSERT_EQ(RunStart([&](HostBridge& b) {
                  // The 7s mark the bytes no read may touch. The size is computed in size_t, as
                  // are the row offsets below.
                  std::vector<uint8_t> plane(size_t(kStride) * kHeight, 7);
                  ASSERT_TRUE(b.ReadPlane(1, 0, 0, kWidth, kHeight, plane.data(), kStride));
                  const uint8_t* in = original.Plane(1);
                  for (int32_t y = 0; y < kHeight; ++y) {
                      const uint8_t* row = plane.data() + size_t(y) * kStride;
                      ASSERT_EQ(std::memcmp(row, in + size_t(y) * kWidth, kWidth), 0) << "row " << y;
                      // The first byte after the row's pixels must still be the 7 from the start,
                      // so a copy may not run on into the caller's gap.
                      ASSERT_EQ(row[kWidth], 7) << "past the row " << y;
                  }
                  // This turns the gap bytes into 248 as well. They must not reach the document
                  // when the plane is written.
                  for (uint8_t& v : plane) {
                      v = static_cast<uint8_t>(255 - v);
                  }
                  // What was read from plane 1 goes to plane 0, so the result shows that the write
                  // follows its own plane number and not that of the read before it.
                  ASSERT_TRUE(b.WritePlane(0, 0, 0, kWidth, kHeight, plane.data(), kStride));
                  ASSERT_TRUE(b.FillPlane(2, 0, 0, kWidth, kHeight, 9));
              }),
              kHostNoError);
    ASSERT_TRUE(host.EndSession(true));
    const HostImage& result = host.document.target;
    for (size_t i = 0; i < result.PixelCount(); ++i) {
        // ASSERT stops at the first wrong pixel. EXPECT could report up to 4,420,000 of them.
        ASSERT_EQ(result.Plane(0)[i], 255 - original.Plane(1)[i]) << "pixel " << i;
        ASSERT_EQ(result.Plane(2)[i], 9) << "pixel " << i;
    }
}

TEST_F(BandTransfer, TooLittleSpaceForOneRowFails)
{
    host.document.target = MakeLayer(kHostModeRGB, 1000, 4, true);
    // One byte less than a row needs. A band is at least one whole row, since rows are not split,
    // so the read has to fail before it asks the host for anything.
    host.settings.maxSpace = 999;
    std::vector<uint8_t> plane(4000);
    EXPECT_EQ(RunStart([&](HostBridge& b) {
                  EXPECT_FALSE(b.ReadPlane(0, 0, 0, 1000, 4, plane.data(), 1000));
                  EXPECT_EQ(b.GetError(), kErrorBadArgument);
                  EXPECT_TRUE(RectsAreZero(b.GetFilterRecord()));
              }),
              kHostBadParameters);
    EXPECT_TRUE(host.Requests().empty());
    EXPECT_TRUE(host.EndSession(false));

    // With no space at all even a row of 10 pixels does not fit. The session above has ended, so
    // RunStart begins another with this setting.
    host.settings.maxSpace = 0;
    EXPECT_EQ(RunStart([&](HostBridge& b) { EXPECT_FALSE(b.FillPlane(0, 0, 0, 10, 1, 0)); }), kHostBadParameters);
}

TEST_F(BandTransfer, EmptyRectanglesFailWithoutTouchingTheResult)
{
    RunStart([](HostBridge& b) {
        uint8_t byte = 0;
        // A leftover result is planted before the call. A refused rectangle sets the error and
        // leaves the result at no error, unlike the lack of space in the test above, which also
        // fails the call.
        b.SetResult(-5);
        // Left and right are both 5, so the rectangle is 4 rows high but has no width. One byte is
        // enough as the buffer because nothing is copied.
        EXPECT_FALSE(b.ReadPlane(0, 5, 5, 5, 9, &byte, 1));
        EXPECT_EQ(b.GetError(), kErrorBadArgument);
        EXPECT_EQ(b.GetResult(), kHostNoError) << "every transfer starts from result 0";
        b.SetResult(-5);
        // Here top and bottom are both 9: two columns and no rows.
        EXPECT_FALSE(b.WritePlane(0, 5, 9, 7, 9, &byte, 1));
        EXPECT_FALSE(b.FillPlane(0, 9, 0, 5, 3, 0)) << "right before left";
        // 40000 is above 32767, the largest edge a signed 16-bit rectangle can hold.
        EXPECT_FALSE(b.FillPlane(0, 0, 0, 40000, 1, 0)) << "beyond the host's 16-bit rectangles";
    });
}

TEST_F(BandTransfer, Plane255ReadsTheMask)
{
    host.settings.filterCase = kFilterCaseEditableTransparencyWithSelection;
    EXPECT_TRUE(host.document.SelectRect(10, 10, 30, 20));
    RunStart([](HostBridge& b) {
        FilterRecord* r = b.GetFilterRecord();
        // Reading the mask must leave the input plane range alone. The 2s are planted so that the
        // checks below would notice a change.
        r->inLoPlane = r->inHiPlane = 2;
        // The buffer starts at 1, so a 255 can only come from the read. The rectangle is the
        // selection itself, 20 by 10, and index 199 is its last pixel, at column 29 of row 19.
        std::vector<uint8_t> mask(20 * 10, 1);
        ASSERT_TRUE(b.ReadPlane(HostBridge::kMaskPlane, 10, 10, 30, 20, mask.data(), 20));
        EXPECT_EQ(r->inLoPlane, 2);
        EXPECT_EQ(r->inHiPlane, 2);
        EXPECT_TRUE(RectsAreZero(r));
        EXPECT_EQ(mask[0], 255);
        EXPECT_EQ(mask[199], 255);
    });
    ASSERT_EQ(host.Requests().size(), 1u);
    EXPECT_EQ(host.Requests()[0].kind, BandRequest::kMask);
    EXPECT_EQ(host.Requests()[0].rect.left, 10);
}

TEST_F(BandTransfer, HostsThatGiveNoBufferOrShortRowsFail)
{
    const BufferFault faults[] = {BufferFault::kNullData, BufferFault::kShortRows};
    for (BufferFault fault : faults) {
        host.settings.bufferFault = fault;
        std::vector<uint8_t> plane(64 * 48, 0);
        EXPECT_EQ(RunStart([&](HostBridge& b) {
                      EXPECT_FALSE(b.ReadPlane(0, 0, 0, 64, 48, plane.data(), 64));
                      EXPECT_EQ(b.GetResult(), kHostBadParameters);
                      EXPECT_FALSE(b.WritePlane(0, 0, 0, 64, 48, plane.data(), 64));
                      EXPECT_FALSE(b.FillPlane(0, 0, 0, 64, 48, 3));
                  }),
                  kHostBadParameters);
        // Ending the session here makes RunStart begin a new one for the next kind of buffer.
        EXPECT_TRUE(host.EndSession(false));
    }
}

TEST_F(BandTransfer, AdvanceStateResults)
{
    host.settings.advanceFailAfter = 2;
    std::vector<uint8_t> plane(64 * 48);
    // Ten rows fit a band, so 48 rows would take five bands. The host's refusal has to stop the
    // read early, which the count of two calls below confirms.
    host.settings.maxSpace = 64 * 10;
    EXPECT_EQ(RunStart([&](HostBridge& b) {
                  EXPECT_FALSE(b.ReadPlane(0, 0, 0, 64, 48, plane.data(), 64));
                  EXPECT_EQ(b.GetResult(), kHostUserCanceled);
              }),
              kHostUserCanceled);
    EXPECT_EQ(host.AdvanceCalls(), 2);
    EXPECT_TRUE(host.EndSession(false));
    host.settings.advanceFailAfter = 0;
    RunStart([](HostBridge& b) {
        // A host may leave the callback out. The bridge then has to report bad parameters and not
        // call through the null pointer.
        b.GetFilterRecord()->advanceState = nullptr;
        EXPECT_FALSE(b.AdvanceState());
        EXPECT_EQ(b.GetResult(), kHostBadParameters);
    });
}

TEST_F(BandTransfer, AbsoluteChannelsAndWantsAbsolute)
{
    host.document.extraChannels.push_back({"Alpha 1", std::vector<uint8_t>(64 * 48, 77)});
    RunStart([](HostBridge& b) {
        std::vector<uint8_t> channel(64 * 48);
        // Absolute channel 3 is the first extra channel, after the three colours. ReadPlane counts
        // differently: its plane 3 is the layer's transparency.
        ASSERT_TRUE(b.ReadAbsoluteChannel(3, 0, 0, 64, 48, channel.data(), 64));
        EXPECT_EQ(channel[100], 77);
        EXPECT_EQ(b.GetFilterRecord()->wantsAbsolute, 1);
        // An ordinary read after an absolute one must switch the flag back, or the host would go
        // on counting channels the absolute way. The buffer still holds 77s, so the 1 at index 1
        // (x = 1, y = 0) comes from this read.
        ASSERT_TRUE(b.ReadPlane(0, 0, 0, 64, 48, channel.data(), 64));
        EXPECT_EQ(b.GetFilterRecord()->wantsAbsolute, 0);
        EXPECT_EQ(channel[1], 1);
    });
    EXPECT_TRUE(host.EndSession(false));
    host.settings.supportsAbsolute = false;
    RunStart([](HostBridge& b) {
        uint8_t byte = 0;
        EXPECT_FALSE(b.ReadAbsoluteChannel(0, 0, 0, 1, 1, &byte, 1));
        EXPECT_EQ(b.GetError(), kErrorBadArgument);
    });
}

}  // namespace
