// The filterhost command running the test filter module from files.
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "framework/host/ScriptedParams.h"
#include "framework/imaging/PsdCodec.h"
#include "platform/sys_control.h"
#include "tools/filterhost/FilterHostCommand.h"
#include "tools/filterhost/ImageFiles.h"
#include "tools/filterhost/PiplInfo.h"
#include "tools/filterhost/ScriptDescriptor.h"

namespace {

// Gives a test a small picture on disk and the same pixels in `source`, from which the expected
// result is worked out. Run fills `out` and `err` and writes to `output`, and ReadOutput loads
// that file back for comparison.
class FilterHostCommandTest : public ::testing::Test {
protected:
    void TearDown() override { std::filesystem::remove_all(folder); }

    void SetUp() override
    {
        // The process id keeps test processes running side by side out of each other's folders.
        // Removing the folder first clears what an earlier process with the same id may have left.
        folder = std::filesystem::path(::testing::TempDir()) / ("filterhost_command_" + std::to_string(getpid()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        // Path builds on `folder`, so these two can be set only after it.
        input = Path("in.png");
        output = Path("out.png");
        HostImage image;
        EXPECT_TRUE(image.Create(kHostModeRGB, 32, 20, true));
        // Plane 0 counts up and wraps at 256 over the 640 pixels, so a shifted or swapped pixel
        // shows; the other two planes are flat. Alpha is 255 at every third pixel and 90 between,
        // so that a filter touching alpha is noticed.
        for (size_t i = 0; i < image.PixelCount(); ++i) {
            image.Plane(0)[i] = static_cast<uint8_t>(i);
            image.Plane(1)[i] = 40;
            image.Plane(2)[i] = 200;
            image.Alpha()[i] = static_cast<uint8_t>(i % 3 == 0 ? 255 : 90);
        }
        std::string error;
        ASSERT_TRUE(ImageFiles::SavePng(input, image, error)) << error;
        source = image;
    }

    std::string Path(const char* name) const { return (folder / name).string(); }

    // Puts the test filter module in front of the arguments, where the command expects it, and
    // empties both streams. It does not remove `output`: a test that checks for a missing file
    // must delete an earlier result itself.
    int Run(std::vector<std::string> args)
    {
        args.insert(args.begin(), QX_TEST_FILTER);
        out.str("");
        err.str("");
        FilterHostCommand command;
        return command.Run(args, out, err);
    }

    // Loads the result in the mode asked for. A failed load is reported by EXPECT_ and the image
    // is still returned, so a caller that indexes pixels should check the size first where a
    // failure is possible.
    HostImage ReadOutput(int16_t mode = kHostModeRGB)
    {
        HostImage image;
        std::string error;
        EXPECT_TRUE(ImageFiles::Load(output, mode, image, error)) << error;
        return image;
    }

    std::filesystem::path folder;
    std::string input;
    std::string output;
    HostImage source;
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(FilterHostCommandTest, DefaultRunInvertsColoursAndKeepsAlpha)
{
    ASSERT_EQ(Run({"--in", input, "--out", output}), 0) << err.str();
    EXPECT_EQ(out.str(), "Prepare: 0\nStart: 0\nFinish: 0\n");
    const HostImage result = ReadOutput();
    ASSERT_EQ(result.Width(), 32);
    ASSERT_TRUE(result.HasAlpha());
    // The samples include the first and last pixels and both alpha values: 0 and 639 divide by 3
    // and have 255, 1 and 77 have 90. Pixel 77 goes from 77 to 178 in plane 0, and the flat 200 in
    // plane 2 becomes 55.
    for (size_t i : {size_t(0), size_t(1), size_t(77), size_t(639)}) {
        EXPECT_EQ(result.Plane(0)[i], 255 - source.Plane(0)[i]);
        EXPECT_EQ(result.Plane(2)[i], 55);
        EXPECT_EQ(result.Alpha()[i], source.Alpha()[i]);
    }
}

TEST_F(FilterHostCommandTest, TimingsAndTheSmallestPng)
{
    ASSERT_EQ(Run({"--in", input, "--out", output, "--timings"}), 0) << err.str();
    // Copied because the next Run empties `out`.
    const std::string printed = out.str();
    for (const char* line : {"Finish: 0\n", "threads: ", "time read: ", "time Prepare: ", "time Start: ",
                             "time Finish: ", "time write: "}) {
        EXPECT_NE(printed.find(line), std::string::npos) << line << " in\n" << printed;
    }
    // The pixels and the size are taken now, since the second run writes to the same file.
    const HostImage fast = ReadOutput();
    const auto fastSize = std::filesystem::file_size(output);

    ASSERT_EQ(Run({"--in", input, "--out", output, "--smallest-png"}), 0) << err.str();
    EXPECT_EQ(out.str().find("time "), std::string::npos);
    const HostImage smallest = ReadOutput();
    // Equal sizes pass as well: the option promises no larger file, not a smaller one.
    EXPECT_LE(std::filesystem::file_size(output), fastSize);
    ASSERT_EQ(smallest.PixelCount(), fast.PixelCount());
    ASSERT_EQ(smallest.PlaneCount(), fast.PlaneCount());
    // The two files may differ in their bytes, so the decoded planes are compared instead.
    for (int p = 0; p < fast.PlaneCount(); ++p) {
        EXPECT_TRUE(std::equal(fast.Plane(p), fast.Plane(p) + fast.PixelCount(), smallest.Plane(p))) << p;
    }

    ASSERT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out.str().find("--timings"), std::string::npos);
    EXPECT_NE(out.str().find("--smallest-png"), std::string::npos);
    EXPECT_NE(out.str().find("--threads N"), std::string::npos);
}

TEST_F(FilterHostCommandTest, DocumentVariationsFromOptions)
{
    // An opaque input, so that flat cases change nothing but the colours.
    std::fill(source.Alpha(), source.Alpha() + source.PixelCount(), 255);
    std::string error;
    ASSERT_TRUE(ImageFiles::SavePng(input, source, error));
    struct Case {
        std::vector<std::string> options;
        int16_t mode;
        // Left, top, right, bottom, with the right and bottom edges outside. {4, 4, 10, 8} covers
        // columns 4 to 9 and rows 4 to 7, which is 24 pixels.
        int32_t select[4];  // the inverted rectangle
    };
    // Rows without --select expect the whole 32 by 20 picture inverted. A row needs at least two
    // words in `options`, because the second one is its label in the messages below.
    const Case cases[] = {
        {{"--case", "1"}, kHostModeRGB, {0, 0, 32, 20}},
        {{"--case", "2", "--select", "4,4,10,8"}, kHostModeRGB, {4, 4, 10, 8}},
        {{"--mode", "grey", "--case", "6", "--max-space", "50"}, kHostModeGrayScale, {0, 0, 32, 20}},
        {{"--mode", "cmyk", "--case", "5", "--select", "0,0,16,20"}, kHostModeCMYK, {0, 0, 16, 20}},
        {{"--host-sig", "PSPI", "--case", "1", "--transparency-masks", "1,1"}, kHostModeRGB, {0, 0, 32, 20}},
        {{"--case", "0", "--select", "30,0,32,20"}, kHostModeRGB, {30, 0, 32, 20}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"--in", input, "--out", output};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ASSERT_EQ(Run(args), 0) << c.options[1] << ": " << err.str();
        // What the host should hold: the input in the document's mode with
        // the rectangle's colour planes inverted.
        HostImage expected;
        // The input is loaded in the document's mode before the inversion, because the filter
        // works on that mode's planes. Inverting the RGB planes and converting afterwards need not
        // give the same colours.
        ASSERT_TRUE(ImageFiles::Load(input, c.mode, expected, error));
        for (int32_t y = c.select[1]; y < c.select[3]; ++y) {
            for (int32_t x = c.select[0]; x < c.select[2]; ++x) {
                for (int k = 0; k < expected.ColorPlanes(); ++k) {
                    // Planes are stored row after row, 32 pixels wide: column 4 of row 4 is at 4 *
                    // 32 + 4 = 132.
                    uint8_t& value = expected.Plane(k)[static_cast<size_t>(y * 32 + x)];
                    value = static_cast<uint8_t>(255 - value);
                }
            }
        }
        // The result is read back as RGB whatever the document's mode was, so the expected picture
        // is turned into RGB too.
        std::vector<uint8_t> red, green, blue, alpha;
        ASSERT_TRUE(expected.ToRgba(red, green, blue, alpha));
        const HostImage result = ReadOutput();
        for (size_t i = 0; i < result.PixelCount(); ++i) {
            ASSERT_EQ(result.Plane(0)[i], red[i]) << c.options[1] << " pixel " << i;
            ASSERT_EQ(result.Plane(2)[i], blue[i]) << c.options[1] << " pixel " << i;
            ASSERT_EQ(result.Alpha()[i], 255);
        }
    }
}

TEST_F(FilterHostCommandTest, ScriptingDescriptorIsKeptBetweenRuns)
{
    const std::string script = Path("script.txt");
    // The first run finds no script file and creates it; the later two read what the run before
    // wrote back. A failure stops the test at once, as the count below depends on three good runs.
    for (int run = 0; run < 3; ++run) {
        ASSERT_EQ(Run({"--in", input, "--out", output, "--script", script, "--play", "display"}), 0) << err.str();
    }
    ScriptDescriptor stored;
    std::string error;
    ASSERT_TRUE(stored.Load(script, error)) << error;
    ASSERT_EQ(stored.items.size(), 1u);
    ScriptedParams decoded;
    ASSERT_TRUE(decoded.BeginAssembly());
    // The text goes to AddPiece with its length in the first byte and the characters after it, so
    // 256 bytes have room for the longest text such a byte can describe, 255 characters.
    std::vector<uint8_t> text(256, 0);
    text[0] = static_cast<uint8_t>(stored.items[0].value.size());
    std::copy(stored.items[0].value.begin(), stored.items[0].value.end(), text.begin() + 1);
    // A piece is added between BeginAssembly and Decode; the decoded bytes are the filter's own
    // parameters.
    ASSERT_TRUE(decoded.AddPiece(text.data()));
    MemoryBuffer blob;
    ASSERT_TRUE(decoded.Decode(blob));
    ASSERT_EQ(blob.GetSize(), 4u);
    EXPECT_EQ(blob.GetData()[0], 3) << "three runs counted";
}

TEST_F(FilterHostCommandTest, AbortsAndHostFaultsWriteNothing)
{
    struct Case {
        std::vector<std::string> options;
        const char* message;
    };
    // Cancelling, by the abort check or by a failing advance, gives the same -128, while a host
    // that hands over bad data or too little space gives the filter's own error. Either way the
    // exit code is 1, apart from the 2 for bad arguments.
    const Case cases[] = {
        {{"--abort-after", "2"}, "-128 (cancelled)"},
        {{"--advance-fail-after", "3"}, "-128 (cancelled)"},
        {{"--fault", "null-data"}, "-30100"},
        {{"--fault", "short-rows"}, "-30100"},
        {{"--max-space", "31"}, "-30100"},
        {{"--report-mode", "9", "--force"}, "-30101 (bad mode)"},
    };
    for (const Case& c : cases) {
        // A file left by an earlier row would make the check for a missing result fail wrongly.
        std::filesystem::remove(output);
        std::vector<std::string> args = {"--in", input, "--out", output};
        args.insert(args.end(), c.options.begin(), c.options.end());
        EXPECT_EQ(Run(args), 1) << c.options[0];
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.options[0] << ": " << err.str();
        EXPECT_FALSE(std::filesystem::exists(output)) << c.options[0];
    }
}

TEST_F(FilterHostCommandTest, BadArgumentsAndFilesHaveClearMessages)
{
    std::ofstream(Path("text.png")) << "not an image";
    // Inserting a C string stops at its first zero byte, so the file holds just the eight-byte PNG
    // signature. That is enough to be recognised as a PNG but not to be decoded, which is why its
    // message is "is damaged" and not the one for text.png.
    std::ofstream(Path("truncated.png")) << "\x89PNG\r\n\x1A\n\x00\x00";
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // Most rows take a command line that works and spoil one thing, so the message can have one
    // cause. The row with --select "1,1,5,5" gives no --case: this input then runs as case 4,
    // which takes no selection. "2x" shows that a number must fill its whole argument.
    const Case cases[] = {
        {{"--in", input}, "no output file given"},
        {{"--out", output}, "no input image given"},
        {{"--in", input, "--out", output, "--bogus"}, "unknown option '--bogus'"},
        {{"--in", input, "--out", output, "--case"}, "--case needs a value"},
        {{"--in", input, "--out", output, "--mode", "lab"}, "--mode takes grey, rgb or cmyk"},
        {{"--in", input, "--out", output, "--select", "1,2,3"}, "--select needs 4 numbers"},
        {{"--in", input, "--out", output, "--select", "40,40,50,50", "--case", "2"}, "selects nothing"},
        {{"--in", input, "--out", output, "--select", "1,1,5,5"}, "filter case 4 has no selection"},
        {{"--in", input, "--out", output, "--fore", "1,2,300"}, "--fore needs 3 numbers from 0 to 255"},
        {{"--in", input, "--out", output, "--float", "1,1"}, "--float needs --case 3"},
        {{"--in", input, "--out", output, "--case", "3", "--float", "1,1"}, "--float needs --whole"},
        {{"--in", input, "--out", output, "--case", "7"}, "does not filter case 7"},
        {{"--in", Path("missing.png"), "--out", output}, "cannot open"},
        {{"--in", Path("text.png"), "--out", output}, "is not a PNG, JPEG or PSD file"},
        {{"--in", Path("truncated.png"), "--out", output}, "is damaged"},
        {{"--in", input, "--out", output, "--layer", Path("missing.png")}, "cannot open"},
        {{"--in", input, "--out", output, "--target-index", "3"}, "beyond the 0 other layers"},
        {{"--in", input, "--out", output, "--extra-channel", "Alpha"}, "takes NAME=FILE"},
        {{"--in", input, "--out", output, "--play", "loud"}, "--play takes display, dont or silent"},
        {{"--in", input, "--out", output, "--fault", "slow"}, "--fault takes null-data or short-rows"},
        {{"--in", input, "--out", output, "--threads", "0"}, "--threads needs a whole number from 1 to 256, not '0'"},
        {{"--in", input, "--out", output, "--threads", "2x"}, "--threads needs a whole number from 1 to 256"},
        {{"--in", input, "--out", output, "--threads"}, "--threads needs a value"},
    };
    for (const Case& c : cases) {
        // Unreadable input files give the same exit code 2 as wrong options, since both are found
        // before the filter has run.
        EXPECT_EQ(Run(c.args), 2) << c.message;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << "wanted '" << c.message << "' in: " << err.str();
    }
    out.str("");
    FilterHostCommand command;
    // Run would put the test module first, so the command is called directly to name a module that
    // is not there.
    EXPECT_EQ(command.Run({"missing.8bf", "--about"}, out, err), 2);
    EXPECT_NE(err.str().find("does not exist"), std::string::npos);
}

// A result that cannot be written is its own failure, not bad arguments, and
// leaves what stood at --out as it was, with nothing written beside it.
TEST_F(FilterHostCommandTest, AResultThatCannotBeWrittenHasItsOwnExitCodeAndLeavesTheOldFile)
{
    // The folder "no" is never created, so the picture is filtered but has nowhere to go.
    const std::string missingFolder = (folder / "no" / "out.png").string();
    EXPECT_EQ(Run({"--in", input, "--out", missingFolder}), FilterHostCommand::kWriteFailed);
    EXPECT_NE(err.str().find("cannot write '" + missingFolder + "'"), std::string::npos) << err.str();

    // A folder in the result's place cannot be replaced by the file.
    const std::filesystem::path taken = folder / "taken.png";
    std::filesystem::create_directory(taken);
    // The file inside shows afterwards that the folder was neither emptied nor removed to make
    // room.
    std::ofstream(taken / "kept.txt") << "kept";
    EXPECT_EQ(Run({"--in", input, "--out", taken.string()}), FilterHostCommand::kWriteFailed);
    EXPECT_NE(err.str().find("cannot write"), std::string::npos) << err.str();
    EXPECT_TRUE(std::filesystem::exists(taken / "kept.txt"));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        left.push_back(entry.path().filename().string());
    }
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared. The exact list also catches a temporary file left by either failed write.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"in.png", "taken.png"}));

    // A result written over an old file replaces it whole.
    std::ofstream(output) << "old";
    EXPECT_EQ(Run({"--in", input, "--out", output}), FilterHostCommand::kDone);
    // The old text is no picture, so loading succeeds only if the new file took its place.
    EXPECT_EQ(ReadOutput().PixelCount(), source.PixelCount());
}

TEST_F(FilterHostCommandTest, PsdInput)
{
    const std::string psd = Path("in.psd");
    {
        // The block ends the life of the writer and the file before the command opens the
        // document.
        PsdCodec writer;
        PsdDocumentInfo info;
        info.width = 32;
        info.height = 20;
        info.colorMode = kColorModeRgb;
        ASSERT_TRUE(writer.SetDocumentInfo(info));
        PsdLayerInfo layer;
        layer.width = 32;
        layer.height = 20;
        // Three colour planes come from `source`. The fourth, the layer's alpha, is set below to
        // 640 opaque bytes, one per pixel, and the fifth stays null.
        const uint8_t* planes[5] = {source.Plane(0), source.Plane(1), source.Plane(2), nullptr, nullptr};
        std::vector<uint8_t> opaque(640, 255);
        planes[3] = opaque.data();
        ASSERT_TRUE(writer.AddLayer(layer, planes, 32));
        File file;
        // File takes a Windows path, so the Linux one is converted first.
        ASSERT_TRUE(file.Open(qx_sys_windows_path(psd.c_str()), kFileWrite));
        ASSERT_TRUE(writer.SetOutput(&file));
        ASSERT_TRUE(writer.Write());
        // Closing is checked as well, because the command can read the document only once its
        // bytes have been written out.
        ASSERT_TRUE(file.Close());
    }
    ASSERT_EQ(Run({"--in", psd, "--out", output}), 0) << err.str();
    const HostImage result = ReadOutput();
    // Pixel 33 is the second pixel of the second row, so a wrong row length in reading the
    // document would show. Its red goes from 33 to 222 and its green from 40 to 215.
    EXPECT_EQ(result.Plane(0)[33], 255 - source.Plane(0)[33]);
    EXPECT_EQ(result.Plane(1)[33], 255 - 40);
}

TEST_F(FilterHostCommandTest, AboutAndDocumentLayers)
{
    // Showing the about box needs neither an input nor an output.
    ASSERT_EQ(Run({"--about"}), 0) << err.str();
    EXPECT_EQ(out.str(), "About: 0\n");
    // With no UI script the plug-in's message box is answered and its text passed on.
    EXPECT_NE(err.str().find("the plug-in says \"About QxTestFilter\": Inverts the image."), std::string::npos)
        << err.str();
    // One pixel layer and one without pixels are added, which makes 1 a valid target index; with
    // no added layers an index of 3 is refused as out of range.
    ASSERT_EQ(Run({"--in", input, "--out", output, "--layer", input, "--at", "5,5", "--name", "Copy",
                   "--non-pixel-layer", "Curves", "--target-index", "1"}),
              0)
        << err.str();
}

TEST_F(FilterHostCommandTest, PropertyListsAreReadAndChecked)
{
    // version 1, 2 properties: kind '8BFM', wx86 "Go".
    std::vector<uint8_t> list = {1, 0, 0, 0, 2, 0, 0, 0};
    // Appends one property: vendor and key, four zero bytes, the length, then the data filled up
    // with zeros to a multiple of four. The length counts the data without that filling, so "Go"
    // with its ending zero is stored as length 3 in four bytes.
    auto put = [&list](const char* vendor, const char* key, std::vector<uint8_t> data) {
        for (const char* code : {vendor, key}) {
            // The codes are stored low byte first, so their characters go in backwards: "8BIM"
            // becomes "MIB8". The kind's data is passed in already reversed for the same reason.
            for (int i = 3; i >= 0; --i) {
                list.push_back(static_cast<uint8_t>(code[i]));
            }
        }
        const uint32_t length = static_cast<uint32_t>(data.size());
        for (int i = 0; i < 4; ++i) {
            list.push_back(0);
        }
        for (int i = 0; i < 4; ++i) {
            list.push_back(static_cast<uint8_t>(length >> (8 * i)));
        }
        list.insert(list.end(), data.begin(), data.end());
        while (list.size() % 4 != 0) {
            list.push_back(0);
        }
    };
    put("8BIM", "kind", {'M', 'F', 'B', '8'});
    put("8BIM", "wx86", {'G', 'o', 0});
    PiplInfo info;
    std::string error;
    ASSERT_TRUE(info.Parse(list.data(), list.size(), error)) << error;
    EXPECT_EQ(info.entryPoint, "Go");
    EXPECT_TRUE(info.IsRunnableFilter(error));
    EXPECT_TRUE(info.Accepts(kHostModeLab, 7, error)) << "no modes or cases listed: anything goes";

    // Every cut but the last property's padding loses data.
    for (size_t cut = 0; cut < list.size() - 1; ++cut) {
        EXPECT_FALSE(info.Parse(list.data(), cut, error)) << "cut at " << cut;
    }
    std::vector<uint8_t> unterminated = list;
    // Byte 46 is the zero that ends "Go". With 47 bytes passed, the name reads "Gox" with no end
    // inside the data, and the 'y' just past it keeps a reader that runs over from finding a zero
    // there.
    unterminated[unterminated.size() - 2] = 'x';
    unterminated[unterminated.size() - 1] = 'y';
    EXPECT_FALSE(info.Parse(unterminated.data(), unterminated.size() - 1, error));
    std::vector<uint8_t> huge = list;
    // Past the header of 8 come vendor, key and four zeros, 12 bytes, then the first property's
    // length. Its highest byte is index 23, so the length turns from 4 into 0x7F000004, far more
    // than the list holds.
    huge[8 + 12 + 3] = 0x7F;
    EXPECT_FALSE(info.Parse(huge.data(), huge.size(), error));
    EXPECT_NE(error.find("runs past the end"), std::string::npos);
}

}  // namespace
