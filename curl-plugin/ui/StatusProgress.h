#pragma once
#include "curl-plugin/ui/StatusTextSink.h"

// Plain status texts (opening files, building the backdrop); never cancelled.
class StatusProgress : public StatusTextSink {
public:
    bool IsCancelled() override { return false; }
};
