// The filterhost command running Varnix2's windows at its first start, when
// the Cutter beside the main window closes only by cutting: a script that
// ends or fails there ends the run, saying why, a cut can be stopped while it
// runs, and shots name their window.
// Without its skin beside it the plug-in cannot open a window: the host
// says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/EncodedImages.h"
#include "support/PluginCommandFixture.h"

namespace {

class FilterHostDialog : public PluginCommandFixture {
protected:
    FilterHostDialog() : PluginCommandFixture(QX_VARNIX2) {}

    void SetUp() override
    {
        PluginCommandFixture::SetUp();
        const std::vector<uint8_t> rgba(size_t(240) * 160 * 4, 200);
        ASSERT_TRUE(encoded::WriteRgbaPng(Path("in.png"), 240, 160, rgba.data()));
    }

    int RunDialog(const std::string& script)
    {
        return Run({"--in", Path("in.png"), "--out", Path("out.png"), "--dialog", "--ui-script", WriteScript(script),
                    "--screenshot", Path("last.png")});
    }
};

TEST_F(FilterHostDialog, AScriptThatEndsOrFailsBesideTheCutterEndsTheRunAndSaysWhy)
{
    const struct {
        const char* script;
        std::vector<const char*> messages;
    } cases[] = {
        {"wait 200\n",
         {"the UI script ended but the program's windows \"Cutter\", \"Main\" did not close when asked to"}},
        {"wait 200\nclick Cutter_Rows\n",
         {"UI script line 2 (click Cutter_Rows): no element 'Cutter_Rows' in the program's windows",
          "\"Cutter\" answers: ", " Cutter_Rows@slider ", " Cutter_Rows@edit ",
          "\"Main\" answers: ", "did not close when asked to, so the run was ended"}},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.script);
        EXPECT_EQ(RunDialog(entry.script), 1);
        for (const char* message : entry.messages)
            EXPECT_NE(err.str().find(message), std::string::npos) << message << "\n" << err.str();
        EXPECT_EQ(encoded::PngFileSize(Path("last.png")), "392 x 682") << "the Cutter is the top window";
    }
}

// Escape or the abort button while the Cutter cuts stops the cut: the Cutter
// stays open, and a second Cut goes through and closes it.
TEST_F(FilterHostDialog, EscapeOrAbortWhileTheCutterCutsStopsTheCutAndTheCutterStays)
{
    for (const char* stop : {"key Escape", "click Cutter_CuttingAbort"}) {
        SCOPED_TRACE(stop);
        EXPECT_EQ(RunDialog(std::string("wait 200\nclick Cutter_Cut\nbusy\n") + stop + "\nshot " + Path("stopped.png") +
                            "\nclick Cutter_Cut\nshot " + Path("cut.png") + "\nclick Main_Apply\n"),
                  0)
            << err.str();
        EXPECT_EQ(encoded::PngFileSize(Path("stopped.png")), "392 x 682") << "the Cutter is still the top window";
        EXPECT_EQ(encoded::PngFileSize(Path("cut.png")), "716 x 532") << "the second cut closed the Cutter";
    }
}

TEST_F(FilterHostDialog, AShotPicturesTheMainWindowBesideTheCutter)
{
    EXPECT_EQ(RunDialog("wait 200\nshot \"" + Path("main window.png") + "\" Main\nshot " + Path("top.png") +
                        "\nclick Cutter_Rows@slider Ctrl\nclick Main_Apply\n"),
              0)
        << err.str();
    EXPECT_EQ(encoded::PngFileSize(Path("main window.png")), "716 x 532");
    EXPECT_EQ(encoded::PngFileSize(Path("top.png")), "392 x 682");
}

TEST_F(FilterHostDialog, APlugInWithoutItsSkinBesideItSaysThatTheSkinIsMissing)
{
    std::filesystem::remove(Path("resource.qxs4"));
    const std::vector<std::vector<std::string>> runs = {
        {"--about", "--screenshot", Path("about.png")},
        {"--in", Path("in.png"), "--out", Path("out.png")},
    };
    for (const std::vector<std::string>& args : runs) {
        SCOPED_TRACE(args.front());
        EXPECT_EQ(Run(args), 1);
        EXPECT_NE(err.str().find("the plug-in's skin resource.qxs4 is missing beside its module in '" +
                                 folder.Path().string() + "'"),
                  std::string::npos)
            << err.str();
    }
    // A failure the host names is not put down to the skin.
    std::ofstream(Path("bad.desc")) << "garbage\n";
    EXPECT_EQ(Run({"--in", Path("in.png"), "--out", Path("out.png"), "--script", Path("bad.desc")}), 1);
    EXPECT_NE(err.str().find("bad.desc:1:"), std::string::npos) << err.str();
    EXPECT_EQ(err.str().find("skin"), std::string::npos) << err.str();
}

}  // namespace
