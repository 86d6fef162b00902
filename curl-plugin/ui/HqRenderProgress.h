#pragma once
#include "curl-plugin/ui/StatusTextSink.h"

// The high-quality preview's sink: "HQ Rendering..." and never cancelled, so
// that Escape does not stop it.
class HqRenderProgress : public StatusTextSink {
public:
    bool IsCancelled() override { return false; }

protected:
    const char* ShownText() const override { return "HQ Rendering..."; }
};
