/*
 * Puts a checked product name under the uninstall parent; the caller's key changes only on
 * success.
 */
#include "setup/UninstallKey.h"

#include "setup/InstallPaths.h"

bool UninstallKey::For(const String& product, String& key)
{
    if (!InstallPaths::IsSafeName(product.CStr()))
        return false;
    String full(kParent);
    full += product;
    if (full.GetLength() > kMaxLength)
        return false;
    key = full;
    return true;
}
