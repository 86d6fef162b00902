#pragma once
// The built Quendle2 module with its skin, copied into a folder of the test's
// own, run by the filterhost command in dialog mode with a UI script.
#include "support/PluginCommandFixture.h"

namespace curltest {

class Quendle2Dialog : public PluginCommandFixture {
protected:
    Quendle2Dialog() : PluginCommandFixture(QX_QUENDLE2) {}
};

}  // namespace curltest
