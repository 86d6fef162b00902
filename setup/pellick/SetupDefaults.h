#pragma once
// The setup's settings from the container's "Product>Defaults" text: where
// the destination starts, whether shortcuts are made, and the order in
// which the image editors' plug-in folders are looked for.
#include <cstdint>

#include "framework/base/String.h"

enum PathMode : uint8_t {
    kPathDriveC = 0,  // NN: C:\ .
    kPathProgramFiles = 1,  // PF
    kPathPlugins = 2,  // PL: a detected host's plug-in folder
};

enum HostCode : uint8_t {
    kHostPhotoshop = 1,  // PS
    kHostJasc = 2,  // JP
    kHostElements = 3,  // PE
};

struct SetupDefaults {
    uint8_t addIcons = 1;
    uint8_t pathMode = kPathDriveC;
    uint8_t hostPriority[3] = {kHostPhotoshop, kHostElements, kHostJasc};

    // Back to the defaults above.
    void Reset();
    // Labels ("Path:", "AddIcons:", "HostPriority:") are found anywhere,
    // case-sensitive, first occurrence; their values are read at a fixed
    // place after them, case ignored. Missing labels keep the defaults.
    void Parse(const String& text);
    // The code of a two-letter host name, 0 for none.
    static uint8_t HostCodeOf(const String& name);
};
