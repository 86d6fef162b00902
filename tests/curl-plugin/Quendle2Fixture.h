#pragma once
// Quendle2.8bf loaded from a folder of its own and run by filterhost
// in-process, with helpers to describe its parameters.
#include "curl-plugin/CurlParams.h"
#include "support/PluginModuleFixture.h"

class Quendle2Fixture : public PluginModuleFixture {
protected:
    static constexpr int32_t kWidth = 64;
    static constexpr int32_t kHeight = 48;

    static void SetUpTestSuite() { LoadModule(QX_QUENDLE2, "quendle2"); }
    static void TearDownTestSuite() { UnloadModule(); }
    void SetUp() override;

    void MakeTarget(int16_t mode, bool alpha, int32_t width = kWidth, int32_t height = kHeight)
    {
        PluginModuleFixture::MakeTarget(mode, alpha, width, height);
    }

    // The half-page fold: the right half turned flat over the left half, so
    // the left half shows the back and the right half is uncovered.
    static CurlParams HalfFold();
    // Writes the block as the scripting descriptor the next run plays back.
    void Script(const CurlParams& params, int16_t playInfo = kPlayDialogDontDisplay);
};
