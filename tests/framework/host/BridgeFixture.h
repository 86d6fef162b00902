#pragma once
// The bridge in a filterhost in-process: the host calls a test entry that
// hands the current call's records to a bridge and runs the test's body.
#include <gtest/gtest.h>

#include <functional>

#include "framework/host/HostBridge.h"
#include "tools/filterhost/FilterHost.h"

class BridgeFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // An RGB layer whose plane k holds (x + 3y + 50k) mod 256, and a
    // transparency plane of 200.
    static HostImage MakeLayer(int16_t mode, int32_t width, int32_t height, bool alpha);

    // Begins a session and calls Start with the body; returns the result.
    int16_t RunStart(const std::function<void(HostBridge&)>& body);

    FilterHost host;
    HostBridge bridge;
};
