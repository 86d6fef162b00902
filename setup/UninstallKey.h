#pragma once
// The name of a product's uninstall entry under HKEY_LOCAL_MACHINE. The
// setup that writes it and the uninstaller that deletes it share the one
// rule, so they always mean the same key.
#include <cstdint>

#include "framework/base/String.h"

class UninstallKey {
public:
    static constexpr const char* kParent = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    // Longer keys are not made (the registry's path limit leaves this much).
    static constexpr uint32_t kMaxLength = 199;

    // The key of the product's entry; false for a product name that is not
    // a safe name (InstallPaths) or gives a key longer than the limit.
    static bool For(const String& product, String& key);
};
