// qx_curlparams as a user types it: its usage, what it refuses and why, and
// the parameter block it writes.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "curl-plugin/CurlParams.h"
#include "hostapi/HostTypes.h"
#include "support/TempFolder.h"
#include "tools/curlparams/CurlParamsCommand.h"
#include "tools/filterhost/ImageFiles.h"

namespace {

// Runs the command in a folder of its own, so that a file it should not
// write would show there.
class CurlParamsCommandTest : public ::testing::Test {
protected:
    // Relative names such as "out.qdst" resolve against the working directory, which belongs to
    // the whole process. The old one has to be saved before the change, or TearDown could not go
    // back to it.
    void SetUp() override
    {
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(folder.Path());
    }
    // GoogleTest calls TearDown before it destroys the fixture's members, so the process has left
    // the folder by the time `folder` goes.
    void TearDown() override { std::filesystem::current_path(m_previous); }

    // Both streams are emptied first and the command object is new, so what a test finds in `out`
    // and `err` comes from the latest call alone. Read them before calling Run again.
    int Run(const std::vector<std::string>& args)
    {
        out.str("");
        err.str("");
        CurlParamsCommand command;
        return command.Run(args, out, err);
    }

    // Usable as long as the test itself puts nothing in the folder, as ThePageCanBeThePictures
    // does with its picture.
    bool FolderIsEmpty() const { return std::filesystem::is_empty(folder.Path()); }

    TempFolder folder;
    std::ostringstream out;
    std::ostringstream err;

private:
    std::filesystem::path m_previous;
};

TEST_F(CurlParamsCommandTest, HelpPrintsTheUsageAndUnknownOptionsAreRefusedWithIt)
{
    for (const char* help : {"--help", "-h"}) {
        // The setting before the help option is a good one, and help still wins: the run ends as
        // done, although nothing was named to write to.
        EXPECT_EQ(Run({"obliquity=5", help}), CurlParamsCommand::kDone) << help;
        EXPECT_NE(out.str().find("usage: qx_curlparams"), std::string::npos) << help;
        EXPECT_NE(out.str().find("obliquity=-100..100"), std::string::npos) << help;
        EXPECT_TRUE(err.str().empty()) << help;
    }
    const struct {
        std::vector<std::string> args;
        const char* why;
    } refused[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"-q", "--script", "p.txt"}, "unknown option '-q'"},
        {{"--angle=30", "--script", "p.txt"}, "unknown option '--angle=30'"},
        {{"p.txt"}, "expected NAME=VALUE: p.txt"},
        {{"angle=30"}, "nothing to write"},
        {{"--page", "800x600", "--script", "p.txt"}, "bad value for --page: 800x600"},
    };
    // A refusal sends the usage to the error stream and leaves the output stream empty, the
    // reverse of a help request. `r.args[0]` labels the row, so a row needs at least one argument.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.args[0]);
        EXPECT_EQ(Run(r.args), CurlParamsCommand::kBadArguments);
        EXPECT_NE(err.str().find(r.why), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("usage: qx_curlparams"), std::string::npos);
        EXPECT_TRUE(out.str().empty());
    }
    // Several refused rows name p.txt as their script, so a command that opened its target before
    // checking the rest would leave that file here.
    EXPECT_TRUE(FolderIsEmpty());
}

TEST_F(CurlParamsCommandTest, AnOptionIsNeverTakenAsAFileName)
{
    // The first word of a row is the option that lacks its value. In the first row a careless
    // parser would write to a file called "--script"; in the second, "--help" must not turn the
    // refusal into a help request.
    const std::vector<std::string> cases[] = {
        {"--qdst", "--script", "p.txt"},    {"--script", "--help"}, {"--from", "--qdst", "out.qdst"},
        {"--page-of", "--script", "p.txt"}, {"--script"},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(args[0] + " " + (args.size() > 1 ? args[1] : ""));
        EXPECT_EQ(Run(args), CurlParamsCommand::kBadArguments);
        EXPECT_NE(err.str().find(args[0] + " needs a value"), std::string::npos) << err.str();
    }
    EXPECT_TRUE(FolderIsEmpty());
}

// Every refusal names the setting the user typed and says what it takes;
// whole-numbered settings refuse fractions.
TEST_F(CurlParamsCommandTest, RefusedSettingsNameWhatWasTyped)
{
    const struct {
        const char* setting;
        const char* message;
    } cases[] = {
        {"obliquity=12.5", "bad value for obliquity: 12.5 (a whole number from -100 to 100)"},
        {"angle=30.5", "bad value for angle: 30.5 (a whole number from 0 to 359)"},
        {"radius=2.5", "bad value for radius: 2.5 (a whole number from 2 to 6200)"},
        {"foldangle=90.25", "bad value for foldangle: 90.25"},
        {"shading=7.5", "bad value for shading: 7.5"},
        {"opacity=50.5", "bad value for opacity: 50.5"},
        {"copacity=101", "bad value for copacity: 101"},
        {"level=nan", "bad value for level: nan (a number from 0 to 100)"},
        {"back-color=300,0,0", "bad value for back-color: 300,0,0 (R,G,B from 0 to 255)"},
        {"front-color=1,2", "bad value for front-color: 1,2"},
        {"front-flip=x", "bad value for front-flip: x (none, h, v or hv)"},
        {"back=paper", "bad value for back: paper"},
        {"back-layer=1.5", "bad value for back-layer: 1.5 (a whole number)"},
        {"mode=roll", "bad value for mode: roll (curl or fold)"},
        {"frontier=1", "unknown setting: frontier"},
        {"back-colour=1,2,3", "unknown setting: back-colour"},
    };
    for (const auto& c : cases) {
        // An output file is given with each setting, so a run cannot be refused for having nothing
        // to write before the setting is looked at.
        EXPECT_EQ(Run({c.setting, "--qdst", "out.qdst"}), CurlParamsCommand::kBadArguments) << c.setting;
        // `rfind` with position 0 matches only at the start, so the message must be the first
        // thing said. Rows that leave out the bracketed range check just the part they spell out.
        EXPECT_EQ(err.str().rfind(std::string("qx_curlparams: ") + c.message, 0), 0u) << err.str();
    }
    // A path of exactly kPathSize characters is already too long.
    const std::string longPath(PageContent::kPathSize, 'a');
    EXPECT_EQ(Run({"front-file=" + longPath, "--qdst", "out.qdst"}), CurlParamsCommand::kBadArguments);
    EXPECT_NE(err.str().find("bad value for front-file: "), std::string::npos);
    EXPECT_TRUE(FolderIsEmpty());
}

TEST_F(CurlParamsCommandTest, TheSettingsFileHoldsWhatWasTyped)
{
    ASSERT_EQ(Run({"level=12.75", "torsion=0.5", "obliquity=-12", "angle=30.0", "radius=70", "opacity=40", "back=color",
                   "back-color=10,20,30", "front-flip=hv", "--qdst", "out.qdst"}),
              CurlParamsCommand::kDone)
        << err.str();
    std::ifstream in(folder.LinuxPath("out.qdst"), std::ios::binary);
    // The extra parentheses around the first iterator keep this from being read as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file is a six-byte tag followed directly by the stored block. The size is asserted
    // because the comparison and Load below read at fixed offsets.
    ASSERT_EQ(bytes.size(), 6 + CurlParams::kStoredSize);
    EXPECT_EQ(std::memcmp(bytes.data(), "QXQD20", 6), 0);
    CurlParams p;
    ASSERT_TRUE(p.Load(bytes.data() + 6, CurlParams::kStoredSize));
    EXPECT_FLOAT_EQ(p.level, 12.75f);
    EXPECT_FLOAT_EQ(p.torsion, 0.5f);
    EXPECT_FLOAT_EQ(p.obliquity, -12.0f);
    EXPECT_FLOAT_EQ(p.angle, 30.0f);
    // The typed 70 is kept as the slider's value; `radius`, which depends on the page, is compared
    // in the next test.
    EXPECT_EQ(p.radiusSlider, 70);
    EXPECT_EQ(p.opacity, 40);
    EXPECT_EQ(p.backContent.kind, kContentCustomColor);
    EXPECT_EQ(p.backContent.color.green, 20);
    EXPECT_EQ(p.frontContent.flipHorizontal, 1);
    EXPECT_EQ(p.frontContent.flipVertical, 1);
}

// The page a radius in pixels is measured against is the picture's own size
// when --page-of names it; a file that is no picture is refused.
TEST_F(CurlParamsCommandTest, ThePageCanBeThePictures)
{
    HostImage picture;
    ASSERT_TRUE(picture.Create(kHostModeRGB, 400, 300, false));
    std::string error;
    ASSERT_TRUE(ImageFiles::SavePng(folder.LinuxPath("photo.png"), picture, error)) << error;
    // Writes the same radius=70 for a given page and returns the radius stored. Calls overwrite
    // one out.qdst, which works because the number is taken out before the next call. The checks
    // are EXPECT_ because ASSERT_ cannot be used in a function that returns a value.
    const auto storedRadius = [&](const std::vector<std::string>& page) {
        std::vector<std::string> args = page;
        args.insert(args.end(), {"radius=70", "--qdst", "out.qdst"});
        EXPECT_EQ(Run(args), CurlParamsCommand::kDone) << err.str();
        std::ifstream in(folder.LinuxPath("out.qdst"), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        CurlParams p;
        // The size is tested first, since `size() - 6` would wrap round to a huge number for a
        // shorter file.
        EXPECT_TRUE(bytes.size() > 6 && p.Load(bytes.data() + 6, bytes.size() - 6));
        return p.radius;
    };
    const float ofPicture = storedRadius({"--page-of", "photo.png"});
    EXPECT_EQ(ofPicture, storedRadius({"--page", "400,300"}));
    // A different page must give a different radius; without this, a command that ignored the page
    // would pass the comparison above.
    EXPECT_NE(ofPicture, storedRadius({"--page", "72,72"}));

    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // command reads it.
    std::ofstream("notes.txt") << "not a picture";
    EXPECT_EQ(Run({"--page-of", "notes.txt", "--qdst", "other.qdst"}), CurlParamsCommand::kFailed);
    EXPECT_NE(err.str().find("'notes.txt' is not a PNG, JPEG or PSD file"), std::string::npos) << err.str();
    // A name not used before is needed here, because the runs above have already left an out.qdst.
    EXPECT_FALSE(std::filesystem::exists(folder.LinuxPath("other.qdst")));
}

}  // namespace
