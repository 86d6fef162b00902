#pragma once
// Varnix2.8bf loaded from a folder of its own and run by filterhost
// in-process without its dialog: every Start re-applies the last.data the
// test wrote.
#include <filesystem>
#include <vector>

#include "JigsawDocuments.h"
#include "support/PluginModuleFixture.h"

class Varnix2Fixture : public PluginModuleFixture {
protected:
    static constexpr int32_t kWidth = 64;
    static constexpr int32_t kHeight = 48;
    // The host's colours as RGB.
    static constexpr uint8_t kFore[3] = {10, 200, 30};
    static constexpr uint8_t kBack[3] = {240, 220, 160};

    static void SetUpTestSuite() { LoadModule(QX_VARNIX2, "varnix2"); }
    static void TearDownTestSuite() { UnloadModule(); }

    void SetUp() override
    {
        PluginModuleFixture::SetUp();
        std::filesystem::remove(Folder() / "last.data");
        host.settings.filterCase = kFilterCaseEditableTransparencyNoSelection;
        std::copy(kFore, kFore + 3, host.document.foregroundRgb);
        std::copy(kBack, kBack + 3, host.document.backgroundRgb);
        MakeLayer(kHostModeRGB, true);
    }

    void MakeLayer(int16_t mode, bool alpha, int32_t width = kWidth, int32_t height = kHeight)
    {
        jigsaw_test::MakeTexturedLayer(host.document.target, mode, alpha, width, height);
    }
    void Save(const KnifeLayout& layout, bool puzzle, const std::vector<PieceEffects>& records = {})
    {
        jigsaw_test::SaveLastData(Folder(), layout, puzzle, records);
    }
    std::vector<uint8_t> Fore() const { return jigsaw_test::ModeColor(host.document.Mode(), 10, 200, 30); }
    std::vector<uint8_t> Back() const { return jigsaw_test::ModeColor(host.document.Mode(), 240, 220, 160); }
    // The count of pixels of the layer that differ from the layer before the run.
    int64_t ChangedPixels(int plane) const
    {
        int64_t changed = 0;
        const HostImage& now = host.document.target;
        for (size_t i = 0; i < now.PixelCount(); ++i)
            changed += now.Plane(plane)[i] != before.Plane(plane)[i] ? 1 : 0;
        return changed;
    }
};
