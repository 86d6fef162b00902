#pragma once
// Quendle2's dialog tests: the shared test support and a filter object
// whose About call shows the About window.
#include <gtest/gtest.h>

#include "curl-plugin/CurlPlugin.h"
#include "curl-plugin/ui/CurlApp.h"
#include "support/IdleSteps.h"
#include "support/TempFolder.h"
#include "support/TestSkin.h"
#include "support/UiDriving.h"

namespace curltest {

using namespace uitest;

// A filter object whose About call shows the About window.
class AboutBridge : public CurlPlugin {
public:
    void OnAbout() override { CurlApp::RunHostAbout(*this); }
};

}  // namespace curltest
