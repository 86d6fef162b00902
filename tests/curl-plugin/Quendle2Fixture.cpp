/*
 * Gives each test a fresh RGB target with alpha under the editable-transparency case, and turns
 * curl parameters into the script file that the next run reads.
 */
#include "Quendle2Fixture.h"

#include "tools/curlparams/CurlScript.h"

void Quendle2Fixture::SetUp()
{
    PluginModuleFixture::SetUp();
    host.settings.filterCase = kFilterCaseEditableTransparencyNoSelection;
    MakeTarget(kHostModeRGB, true);
}

CurlParams Quendle2Fixture::HalfFold()
{
    CurlParams p;
    p.SetDefaults();
    p.curlMode = kCurlModeFold;
    p.foldAngle = 180;
    p.angle = 0;
    p.level = 50;
    p.quality = kQualityDraft;
    return p;
}

void Quendle2Fixture::Script(const CurlParams& params, int16_t playInfo)
{
    std::string error;
    // ASSERT leaves this helper only, so the calling test goes on after a failed write.
    ASSERT_TRUE(CurlScript::Write(host.settings.scriptFile, params, error)) << error;
    host.settings.playInfo = playInfo;
}
