// The bridge's description of the host's image, read from filterhost.
#include "BridgeFixture.h"

namespace {

using ImageInfo = BridgeFixture;

// Walks the filter cases 0 to 7 and checks what each one says about the image's planes and
// selection.
TEST_F(ImageInfo, FilterCasesGiveTransparencyEditabilityAndSelection)
{
    struct Case {
        int16_t filterCase;
        bool haveMask;
        uint8_t planes, hasTransparency, editable, hasSelection;
    };
    // Cases 3 to 7 add a transparency plane to the three colours, giving 4. Only 3 to 5 let it be
    // edited; 6 and 7 protect it. The selection flag follows the host's mask in every row, and
    // case 0 is tried both with and without one.
    const Case cases[] = {
        {0, false, 3, 0, 0, 0}, {0, true, 3, 0, 0, 1},  {1, false, 3, 0, 0, 0},
        {2, true, 3, 0, 0, 1},  {3, true, 4, 1, 1, 1},  {4, false, 4, 1, 1, 0},
        {5, true, 4, 1, 1, 1},  {6, false, 4, 1, 0, 0}, {7, true, 4, 1, 0, 1},
    };
    for (const Case& c : cases) {
        host.settings.filterCase = c.filterCase;
        // The document outlives the loop's turns, so a selection made for one row would otherwise
        // give the next row a mask.
        host.document.selection.clear();
        if (c.haveMask) {
            EXPECT_TRUE(host.document.SelectRect(4, 4, 20, 20));
        }
        ASSERT_TRUE(host.BeginSession());
        RunStart([&](HostBridge& b) {
            ASSERT_TRUE(b.ReadHostImageInfo());
            const HostImageInfo* info = b.GetImageInfo();
            EXPECT_EQ(info->planeCount, c.planes) << "case " << c.filterCase;
            EXPECT_EQ(info->hasTransparency, c.hasTransparency) << "case " << c.filterCase;
            EXPECT_EQ(info->transparencyEditable, c.editable) << "case " << c.filterCase;
            EXPECT_EQ(info->hasSelection, c.hasSelection) << "case " << c.filterCase;
            // The mask flag tells whether the host delivered a mask, and is checked apart from the
            // selection flag derived for the case.
            EXPECT_EQ(info->hostMask, c.haveMask ? 1 : 0) << "case " << c.filterCase;
        });
        EXPECT_TRUE(host.EndSession(false));
    }
}

// Some hosts offer transparency through mask counts in the record instead of through the filter
// case. This checks when the bridge believes those counts.
TEST_F(ImageInfo, OtherHostsAddTransparencyFromTheirMasks)
{
    struct Case {
        uint32_t sig;
        int16_t filterCase, inMask, outMask;
        uint8_t planes, hasTransparency, editable;
    };
    // With the PSPI signature an input mask adds the fourth plane, and an output mask makes it
    // editable, even in case 6, which is not editable by itself. The 8BIM signature ignores the
    // counts and stays at 3 planes, and so does case 0 under PSPI.
    const Case cases[] = {
        {FourCharCode("PSPI"), 1, 1, 0, 4, 1, 0}, {FourCharCode("PSPI"), 1, 1, 1, 4, 1, 1},
        {FourCharCode("PSPI"), 6, 1, 1, 4, 1, 1}, {kHostSig8BIM, 1, 1, 1, 3, 0, 0},
        {FourCharCode("PSPI"), 0, 1, 1, 3, 0, 0},
    };
    for (const Case& c : cases) {
        host.settings.hostSig = c.sig;
        host.settings.filterCase = c.filterCase;
        host.settings.inTransparencyMask = c.inMask;
        host.settings.outTransparencyMask = c.outMask;
        ASSERT_TRUE(host.BeginSession());
        RunStart([&](HostBridge& b) {
            ASSERT_TRUE(b.ReadHostImageInfo());
            EXPECT_EQ(b.GetImageInfo()->planeCount, c.planes);
            EXPECT_EQ(b.GetImageInfo()->hasTransparency, c.hasTransparency);
            EXPECT_EQ(b.GetImageInfo()->transparencyEditable, c.editable);
        });
        EXPECT_TRUE(host.EndSession(false));
    }
}

// Each refusal must leave an error code that tells an unsupported image from a call made without a
// record.
TEST_F(ImageInfo, UnsupportedModesAndCasesFailWith48)
{
    const int16_t modes[] = {kHostModeBitmap, kHostModeIndexed, kHostModeLab, kHostModeMultichannel};
    for (int16_t mode : modes) {
        // Only the mode the host reports changes; the document underneath stays as it was.
        host.settings.reportedImageMode = mode;
        RunStart([](HostBridge& b) {
            EXPECT_FALSE(b.ReadHostImageInfo());
            EXPECT_EQ(b.GetError(), kErrorUnsupportedImage);
        });
        EXPECT_TRUE(host.EndSession(false));
    }
    // Takes back the forced mode, so that the filter case alone is to blame for the next failure.
    host.settings.reportedImageMode = -1;
    // One past 7, the highest case the bridge accepts.
    host.settings.filterCase = 8;
    RunStart([](HostBridge& b) {
        EXPECT_FALSE(b.ReadHostImageInfo());
        EXPECT_EQ(b.GetError(), kErrorUnsupportedImage);
    });
    EXPECT_TRUE(host.EndSession(false));
    // With no record there is nothing to read, and the bridge must answer with a bad argument
    // instead of reading through null. It is called directly, since a Start from the host would
    // bring a record.
    bridge.SetCallRecords(kFilterSelectorStart, nullptr, nullptr, nullptr);
    EXPECT_FALSE(bridge.ReadHostImageInfo());
    EXPECT_EQ(bridge.GetError(), kErrorBadArgument);
}

// Reads a floating CMYK layer first, then a flat one whose host gives no whole size.
TEST_F(ImageInfo, ModesSizesAndFloatingOffset)
{
    host.document.target = MakeLayer(kHostModeCMYK, 30, 20, false);
    host.document.floating = true;
    host.document.floatLeft = 7;
    host.document.floatTop = 9;
    host.document.wholeWidth = 100;
    host.document.wholeHeight = 80;
    host.settings.filterCase = kFilterCaseFloatingSelection;
    RunStart([](HostBridge& b) {
        ASSERT_TRUE(b.ReadHostImageInfo());
        const HostImageInfo* info = b.GetImageInfo();
        EXPECT_EQ(info->colorMode, kHostColorCmyk);
        // Four CMYK planes plus the transparency plane that a floating selection brings.
        EXPECT_EQ(info->planeCount, 5);
        EXPECT_EQ(info->depth, 8);
        // The whole document and the layer have different sizes here, so mixing up the two pairs
        // would show.
        EXPECT_EQ(info->wholeWidth, 100);
        EXPECT_EQ(info->wholeHeight, 80);
        EXPECT_EQ(info->imageWidth, 30);
        EXPECT_EQ(info->imageHeight, 20);
        EXPECT_EQ(info->floatX, 7);
        EXPECT_EQ(info->floatY, 9);
        // Nothing is selected, so the filter rectangle spans the full layer width.
        EXPECT_EQ(info->filterRect.right, 30);
    });
    EXPECT_TRUE(host.EndSession(false));
    // Without wholeSize the sizes come from the filter rectangle.
    host.settings.reportWholeSize = false;
    host.settings.filterCase = kFilterCaseFlatImageWithSelection;
    host.document.floating = false;
    // The rectangle from (2, 3) to (12, 8) is 10 wide and 5 high, and those become the sizes
    // below.
    EXPECT_TRUE(host.document.SelectRect(2, 3, 12, 8));
    RunStart([](HostBridge& b) {
        ASSERT_TRUE(b.ReadHostImageInfo());
        const HostImageInfo* info = b.GetImageInfo();
        EXPECT_EQ(info->colorMode, kHostColorCmyk);
        // A flat image has no transparency, which leaves the four ink planes.
        EXPECT_EQ(info->planeCount, 4);
        EXPECT_EQ(info->wholeWidth, 10);
        EXPECT_EQ(info->imageHeight, 5);
        // The document still holds a float offset of 7, but it counts only while something floats.
        EXPECT_EQ(info->floatX, 0);
    });
}

TEST_F(ImageInfo, ResolutionsFillEachOther)
{
    struct Case {
        double h, v, wantH, wantV;
    };
    // A zero resolution takes the other direction's value. Two zeros stay zero, and two real
    // values are kept apart, fractions included.
    const Case cases[] = {{0, 72, 72, 72}, {150, 0, 150, 150}, {0, 0, 0, 0}, {300.5, 72, 300.5, 72}};
    for (const Case& c : cases) {
        host.document.horizontalDpi = c.h;
        host.document.verticalDpi = c.v;
        RunStart([&](HostBridge& b) {
            ASSERT_TRUE(b.ReadHostImageInfo());
            EXPECT_DOUBLE_EQ(b.GetImageInfo()->horizontalResolution, c.wantH);
            EXPECT_DOUBLE_EQ(b.GetImageInfo()->verticalResolution, c.wantV);
        });
        EXPECT_TRUE(host.EndSession(false));
    }
}

// Host units without a counterpart must read as 0, so later code never meets a value it does not
// know.
TEST_F(ImageInfo, RulerUnitsAreMapped)
{
    // The two tables are read side by side. 0 to 3 pass unchanged and 6 becomes 4, while 4, 5, 7
    // and -1 fall back to 0.
    const int32_t given[] = {0, 1, 2, 3, 4, 5, 6, 7, -1};
    const uint8_t expected[] = {0, 1, 2, 3, 0, 0, 4, 0, 0};
    for (size_t i = 0; i < std::size(given); ++i) {
        host.settings.rulerUnit = given[i];
        RunStart([&](HostBridge& b) {
            ASSERT_TRUE(b.ReadHostImageInfo());
            EXPECT_EQ(b.GetImageInfo()->rulerUnits, expected[i]) << "host unit " << given[i];
        });
        EXPECT_TRUE(host.EndSession(false));
    }
    host.settings.rulerUnit = 2;
    // Unit 2 would map to 2. The 0 below therefore comes from the host not answering the property.
    host.settings.rulerProperty = false;
    RunStart([](HostBridge& b) {
        ASSERT_TRUE(b.ReadHostImageInfo());
        EXPECT_EQ(b.GetImageInfo()->rulerUnits, 0);
    });
}

TEST_F(ImageInfo, ChannelNamesWithUndeliverableOnes)
{
    // The third channel exists, but its name cannot be fetched. It must not end the list or shift
    // the names after it.
    host.document.channelNames = {{"Red", true}, {"Green", true}, {"", false}, {"Alpha 1", true}};
    RunStart([](HostBridge& b) {
        ASSERT_TRUE(b.ReadHostImageInfo());
        const HostImageInfo* info = b.GetImageInfo();
        EXPECT_EQ(info->channelNamesKnown, 1);
        EXPECT_EQ(info->channelCount, 4);
        // The substitute name counts from 1, so index 2 becomes "Channel 3".
        const char* expected[] = {"Red", "Green", "Channel 3", "Alpha 1"};
        for (uint32_t i = 0; i < 4; ++i) {
            const String* name = info->channelNames.GetItem(i);
            ASSERT_NE(name, nullptr);
            EXPECT_STREQ(name->CStr(), expected[i]);
            // The tag keeps the channel's index, which counts from 0, beside the name.
            EXPECT_EQ(name->GetTag(), static_cast<int32_t>(i));
        }
    });
    EXPECT_TRUE(host.EndSession(false));
    // Without absolute channels, or without a count, no names are read.
    host.settings.supportsAbsolute = false;
    RunStart([](HostBridge& b) {
        ASSERT_TRUE(b.ReadHostImageInfo());
        EXPECT_EQ(b.GetImageInfo()->channelNamesKnown, 0);
        // The same bridge read four names in the Start before. They must be gone, or a later
        // reader would take them for this image's.
        EXPECT_EQ(b.GetImageInfo()->channelNames.GetCount(), 0u);
    });
    EXPECT_TRUE(host.EndSession(false));
    host.settings.supportsAbsolute = true;
    // Absolute channels are back on, so only the missing count explains the 0 below.
    host.settings.channelCountProperty = false;
    RunStart([](HostBridge& b) {
        ASSERT_TRUE(b.ReadHostImageInfo());
        EXPECT_EQ(b.GetImageInfo()->channelCount, 0);
    });
}

TEST_F(ImageInfo, IccProfileIsCopiedThroughTheHandleProcs)
{
    // Seven bytes that all differ, so a cut or shifted copy would be noticed.
    host.document.iccProfile = {1, 2, 3, 4, 5, 6, 7};
    // One component of each colour is set, at different positions, so that swapped colours or
    // reversed components would fail.
    host.document.foregroundRgb[0] = 10;
    host.document.backgroundRgb[2] = 20;
    RunStart([](HostBridge& b) {
        ASSERT_TRUE(b.ReadHostImageInfo());
        const HostImageInfo* info = b.GetImageInfo();
        ASSERT_EQ(info->iccProfileSize, 7);
        EXPECT_EQ(std::vector<uint8_t>(info->iccProfile, info->iccProfile + 7),
                  (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7}));
        EXPECT_EQ(info->foregroundColor[0], 10);
        EXPECT_EQ(info->backgroundColor[2], 20);
        EXPECT_EQ(info->documentLayers, 1);
    });
    EXPECT_TRUE(host.EndSession(false));
    // Both features go off together. The profile pointer must be null as well as the size 0,
    // because the previous Start left a real profile in the same bridge.
    host.settings.canUseIccProfiles = false;
    host.settings.channelPorts = false;
    RunStart([](HostBridge& b) {
        ASSERT_TRUE(b.ReadHostImageInfo());
        EXPECT_EQ(b.GetImageInfo()->iccProfile, nullptr);
        EXPECT_EQ(b.GetImageInfo()->iccProfileSize, 0);
        EXPECT_EQ(b.GetImageInfo()->documentLayers, 0);
    });
}

}  // namespace
