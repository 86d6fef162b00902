#pragma once
// Everything the filterhost command line chooses: the plug-in, the files,
// the document and how the host behaves.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/base/PixelRect.h"
#include "tools/filterhost/HostDocument.h"
#include "tools/filterhost/HostSettings.h"

struct LayerOption {
    std::string file;
    std::string name;
    int32_t left = 0;
    int32_t top = 0;
    bool pixelBased = true;
};

struct ExtraChannelOption {
    std::string name;
    std::string file;
};

struct CommandOptions {
    std::string plugin;
    std::string input;
    std::string output;
    bool about = false;
    bool help = false;
    int16_t imageMode = 3;
    HostSettings settings;

    std::string selectionFile;
    bool selectRect = false;
    PixelRect selection;
    bool floating = false;
    int32_t floatLeft = 0;
    int32_t floatTop = 0;
    int32_t wholeWidth = 0;
    int32_t wholeHeight = 0;

    double horizontalDpi = 72.0;
    double verticalDpi = 72.0;
    std::vector<ChannelNameSpec> channelNames;
    std::vector<ExtraChannelOption> extraChannels;
    std::string iccFile;
    bool foregroundSet = false;
    uint8_t foreground[3] = {0, 0, 0};
    bool backgroundSet = false;
    uint8_t background[3] = {255, 255, 255};
    std::vector<LayerOption> layers;
    int32_t targetIndex = 0;

    // Workers of the thread pool (the processors the system reports);
    // 0: as many as the machine has.
    int32_t threads = 0;
    bool printProgress = false;
    bool printTimings = false;
    bool force = false;
    // The output PNG: fast by default, or as small as libpng can make it.
    bool smallestPng = false;

    // The plug-in's window, run through the stand-in by a UI script.
    bool dialog = false;
    std::string uiScript;
    std::string screenshot;
};
