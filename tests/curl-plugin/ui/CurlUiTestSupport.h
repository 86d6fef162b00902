#pragma once
// Quendle2's dialog tests: the shared test support.
#include <gtest/gtest.h>

#include "curl-plugin/filter/CurlApp.h"
#include "curl-plugin/filter/CurlPlugin.h"
#include "support/IdleSteps.h"
#include "support/TempFolder.h"
#include "support/TestSkin.h"
#include "support/UiDriving.h"

namespace curltest {

using namespace uitest;

}  // namespace curltest
