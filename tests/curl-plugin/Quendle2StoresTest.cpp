// Quendle2's stored parameters through filterhost: the scripting descriptor
// written at Finish and played back, plugin.conf, damaged stores, and when
// the dialog is asked for.
#include "Quendle2Fixture.h"

#include <cstdio>
#include <fstream>
#include <functional>
#include <limits>

#include "framework/container/ResourceContainer.h"
#include "framework/host/ScriptedParams.h"
#include "tools/filterhost/ScriptDescriptor.h"

namespace {

class Quendle2Stores : public Quendle2Fixture {
protected:
    String ConfPath() const { return String(WindowsPath(Folder() / "plugin.conf").c_str()); }

    void WriteConf(const CurlParams& params)
    {
        ResourceContainer conf;
        ASSERT_TRUE(conf.Open(ConfPath(), kCreate));
        uint8_t block[CurlParams::kStoredSize];
        params.Store(block);
        ASSERT_TRUE(conf.CreateFolder("Values"));
        ASSERT_TRUE(conf.SetBlob("Values>AllCurlParams", block, sizeof block));
        ASSERT_TRUE(conf.Close());
    }

    // The block the last Finish left in the scripting file.
    bool RecordedBlock(std::vector<uint8_t>& block)
    {
        ScriptDescriptor descriptor;
        std::string error;
        if (!descriptor.Load(host.settings.scriptFile, error))
            return false;
        ScriptedParams scripted;
        EXPECT_TRUE(scripted.BeginAssembly());
        for (const DescriptorItem& item : descriptor.items) {
            uint8_t text[256] = {static_cast<uint8_t>(item.value.size())};
            std::copy(item.value.begin(), item.value.end(), text + 1);
            EXPECT_TRUE(scripted.AddPiece(text));
        }
        MemoryBuffer blob;
        if (!scripted.Decode(blob))
            return false;
        block.assign(blob.GetData(), blob.GetData() + blob.GetSize());
        return true;
    }

    // True when the result is the half fold with a white back.
    bool LooksHalfFolded() const { return Pixel(0, 12, 20) == 255 && Pixel(3, 50, 20) == 0; }
    // True when the result is the default curl (no visible fold on the left).
    bool LooksDefault() const { return Pixel(0, 12, 20) == Value(0, 20) && Pixel(3, 12, 20) == 255; }
};

TEST_F(Quendle2Stores, FinishRecordsTheBlockAndTheNextStartPlaysItBack)
{
    CurlParams p = HalfFold();
    std::snprintf(p.frontContent.path, sizeof p.frontContent.path, "%s",
                  "C:\\a path that makes the blob a little longer\\x.png");
    Script(p);
    ASSERT_EQ(Run(), kHostNoError);
    std::vector<uint8_t> recorded;
    ASSERT_TRUE(RecordedBlock(recorded));
    std::vector<uint8_t> expected(CurlParams::kStoredSize);
    p.Store(expected.data());
    EXPECT_EQ(recorded, expected);

    // The descriptor now holds what Finish wrote; play it back.
    MakeTarget(kHostModeRGB, true);
    ASSERT_EQ(Run(), kHostNoError);
    EXPECT_TRUE(LooksHalfFolded());
}

TEST_F(Quendle2Stores, PluginConfIsCreatedAndRemembersTheLastParameters)
{
    ASSERT_EQ(Run(), kHostNoError);
    EXPECT_TRUE(std::filesystem::exists(Folder() / "plugin.conf"));
    EXPECT_TRUE(LooksDefault());

    // Without a recorded descriptor the last-used block decides.
    WriteConf(HalfFold());
    std::filesystem::remove(host.settings.scriptFile);
    MakeTarget(kHostModeRGB, true);
    ASSERT_EQ(Run(), kHostNoError);
    EXPECT_TRUE(LooksHalfFolded());
}

TEST_F(Quendle2Stores, DamagedStoresFallBackWithoutHarm)
{
    struct Case {
        const char* name;
        std::function<void()> damage;
        bool halfFolded;
    };
    const Case cases[] = {
        {"plugin.conf of junk", [this]() { std::ofstream(Folder() / "plugin.conf") << std::string(300, 'x'); }, false},
        {"plugin.conf cut short",
         [this]() {
             WriteConf(HalfFold());
             std::filesystem::resize_file(Folder() / "plugin.conf", 60);
         },
         false},
        {"stored angle -360 and quality 3, beyond the controls",
         [this]() {
             CurlParams wide = HalfFold();
             wide.angle = -360;
             wide.quality = 3;
             WriteConf(wide);
         },
         true},
        {"scripted unknown back kind over a default plugin.conf",
         [this]() {
             CurlParams bad = HalfFold();
             bad.backContent.kind = 12;
             Script(bad);
         },
         true},
        {"scripted text that is no hexadecimal",
         [this]() {
             WriteConf(HalfFold());
             std::ofstream(host.settings.scriptFile) << "recordInfo 0\nqxea TEXT 415A5A5A\n";
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Folder() / "plugin.conf");
        std::filesystem::remove(host.settings.scriptFile);
        MakeTarget(kHostModeRGB, true);
        c.damage();
        ASSERT_EQ(Run(), kHostNoError) << host.LastError();
        EXPECT_EQ(LooksHalfFolded(), c.halfFolded);
        EXPECT_EQ(LooksDefault(), !c.halfFolded);
    }
}

// A recorded action is played as recorded: values the controls cannot show
// render as they are, what cannot be rendered is replaced alone, and Finish
// records the block it played, not a fallback.
TEST_F(Quendle2Stores, RecordedBlockIsPlayedAsItIsAndRecordedAgainUnchanged)
{
    CurlParams recorded = HalfFold();
    recorded.angle = 720;
    recorded.quality = 3;
    recorded.foldAngle = 200;
    recorded.radiusSlider = 9000;
    recorded.torsion = std::numeric_limits<float>::quiet_NaN();
    Script(recorded);
    ASSERT_EQ(Run(), kHostNoError) << host.LastError();
    EXPECT_TRUE(LooksHalfFolded());

    std::vector<uint8_t> written;
    ASSERT_TRUE(RecordedBlock(written));
    CurlParams expected = recorded;
    expected.torsion = 10;
    std::vector<uint8_t> expectedBytes(CurlParams::kStoredSize);
    expected.Store(expectedBytes.data());
    EXPECT_EQ(written, expectedBytes);
}

TEST_F(Quendle2Stores, DialogIsAskedForByParametersOrPlayInfo)
{
    // No dialog can be shown yet: a Start that asks for one is cancelled
    // and leaves the image as it was.
    Script(HalfFold(), kPlayDialogDisplay);
    EXPECT_EQ(Run(), kHostUserCanceled);
    EXPECT_TRUE(Untouched());

    for (int16_t play : {kPlayDialogDontDisplay, kPlayDialogSilent}) {
        Script(HalfFold(), play);
        ASSERT_EQ(Run(), kHostNoError) << play;
        EXPECT_TRUE(LooksHalfFolded());
        MakeTarget(kHostModeRGB, true);
    }

    std::filesystem::remove(host.settings.scriptFile);
    host.settings.parameters = true;
    EXPECT_EQ(Run(), kHostUserCanceled);
    EXPECT_TRUE(Untouched());
    // The host skipped Finish; the flag was still cleared at Start.
    host.settings.parameters = false;
    EXPECT_EQ(Run(), kHostNoError);
}

TEST_F(Quendle2Stores, RecordInfoIsLeftAsTheHostSetIt)
{
    Script(HalfFold());
    ASSERT_EQ(Run(), kHostNoError);
    ScriptDescriptor descriptor;
    std::string error;
    ASSERT_TRUE(descriptor.Load(host.settings.scriptFile, error)) << error;
    EXPECT_EQ(descriptor.recordInfo, kRecordDialogOptional);
}

}  // namespace
