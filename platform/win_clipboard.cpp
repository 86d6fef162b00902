// The clipboard and global memory. The clipboard lives as long as the
// desktop; OpenClipboard can be made to fail by the driver.
#include <cstring>

#include "platform/NoMemory.h"
#include "platform/UiDesktop.h"
#include "platform/win32.h"

using namespace qxui;

namespace {

// Keeps global memory blocks and the clipboard in the shared Desktop state: a memory handle is a
// key into its globals map, and the clipboard maps each format to such a handle. A program opens
// the clipboard, empties it to become its owner, sets data and closes it. Blocks handed over
// belong to the clipboard, which erases them when they are replaced or emptied. A format stored
// with a null handle is rendered by the owner when someone asks for it. The driver's functions
// work on the same state without opening the clipboard.
GlobalBlock* FindBlock(HGLOBAL memory)
{
    auto& globals = Desk().globals;
    auto it = globals.find(reinterpret_cast<uintptr_t>(memory));
    return it == globals.end() ? nullptr : &it->second;
}

// Formats announced with null have no block to erase. The owner is left as it is; both callers set
// it afterwards.
void FreeClipboardData()
{
    Desktop& d = Desk();
    for (auto& [format, data] : d.clipboard) {
        if (data != nullptr) {
            d.globals.erase(reinterpret_cast<uintptr_t>(data));
        }
    }
    d.clipboard.clear();
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T size)
{
    return OrNoMemory<HGLOBAL>(nullptr, [&]() -> HGLOBAL {
        // Sizes above 2 GiB (2147483648 bytes) fail without an attempt to allocate; exactly that
        // size still goes on.
        if (size > (SIZE_T(1) << 31)) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return nullptr;
        }
        HGLOBAL handle = Desk().NewHandle();
        GlobalBlock& block = Desk().globals[reinterpret_cast<uintptr_t>(handle)];
        // Blocks that are not asked to be zeroed start with a pattern.
        block.bytes.assign(size, (flags & GMEM_ZEROINIT) ? 0 : 0xCD);
        return handle;
    });
}

LPVOID GlobalLock(HGLOBAL memory)
{
    GlobalBlock* block = FindBlock(memory);
    if (block == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // The count only serves GlobalUnlock's answer. It does not hold the block: GlobalFree and the
    // clipboard erase a block whatever its count.
    ++block->locks;
    // A zero-sized block still has an address.
    return block->bytes.empty() ? static_cast<void*>(block) : block->bytes.data();
}

// FALSE can mean failure or that the last lock is gone; the last error tells which. After two
// locks the first call returns TRUE and the second FALSE with ERROR_SUCCESS.
BOOL GlobalUnlock(HGLOBAL memory)
{
    GlobalBlock* block = FindBlock(memory);
    if (block == nullptr || block->locks == 0) {
        SetLastError(block == nullptr ? ERROR_INVALID_HANDLE : ERROR_SUCCESS);
        return FALSE;
    }
    --block->locks;
    if (block->locks == 0) {
        SetLastError(ERROR_SUCCESS);
        return FALSE;
    }
    return TRUE;
}

// The result is reversed from what one might expect: null means success, and the handle comes back
// when it is unknown.
HGLOBAL GlobalFree(HGLOBAL memory)
{
    if (FindBlock(memory) == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return memory;
    }
    Desk().globals.erase(reinterpret_cast<uintptr_t>(memory));
    return nullptr;
}

SIZE_T GlobalSize(HGLOBAL memory)
{
    GlobalBlock* block = FindBlock(memory);
    return block != nullptr ? block->bytes.size() : 0;
}

BOOL OpenClipboard(HWND owner)
{
    Desktop& d = Desk();
    // There is one open state for the whole desktop, so a second open fails until CloseClipboard,
    // even for the same window.
    if (!d.clipboardAvailable || d.clipboardOpen) {
        return FALSE;
    }
    d.clipboardOpen = true;
    d.clipboardOpener = owner;
    return TRUE;
}

BOOL CloseClipboard()
{
    Desktop& d = Desk();
    if (!d.clipboardOpen) {
        SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
        return FALSE;
    }
    d.clipboardOpen = false;
    return TRUE;
}

BOOL EmptyClipboard()
{
    return OrNoMemory<BOOL>(FALSE, [&]() -> BOOL {
        Desktop& d = Desk();
        if (!d.clipboardOpen) {
            SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
            return FALSE;
        }
        FreeClipboardData();
        // Ownership changes hands only here, not in OpenClipboard or SetClipboardData. Opening
        // with a null window therefore leaves no owner to render announced formats.
        d.clipboardOwner = d.clipboardOpener;
        return TRUE;
    });
}

HANDLE SetClipboardData(UINT format, HANDLE data)
{
    return OrNoMemory<HANDLE>(nullptr, [&]() -> HANDLE {
        Desktop& d = Desk();
        // Null passes as an announcement; any other handle must name a live global block.
        if (!d.clipboardOpen || (data != nullptr && FindBlock(data) == nullptr)) {
            SetLastError(d.clipboardOpen ? ERROR_INVALID_HANDLE : ERROR_CLIPBOARD_NOT_OPEN);
            return nullptr;
        }
        auto it = d.clipboard.find(format);
        // Setting the same handle again must not erase it, or the format would point to a freed
        // block.
        if (it != d.clipboard.end() && it->second != nullptr && it->second != data) {
            d.globals.erase(reinterpret_cast<uintptr_t>(it->second));
        }
        d.clipboard[format] = data;
        return data;
    });
}

HANDLE GetClipboardData(UINT format)
{
    return OrNoMemory<HANDLE>(nullptr, [&]() -> HANDLE {
        Desktop& d = Desk();
        if (!d.clipboardOpen) {
            SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
            return nullptr;
        }
        auto it = d.clipboard.find(format);
        if (it == d.clipboard.end()) {
            return nullptr;
        }
        if (it->second == nullptr && d.clipboardOwner != nullptr) {
            // Announced without data: the owner is asked to render it now.
            Send(d.clipboardOwner, WM_RENDERFORMAT, format, 0);
            // The owner's handler may have called SetClipboardData or emptied the clipboard, so
            // the old iterator may be invalid and the format is looked up afresh. If nothing was
            // rendered, the result is null.
            it = d.clipboard.find(format);
            return it == d.clipboard.end() ? nullptr : it->second;
        }
        return it->second;
    });
}

BOOL IsClipboardFormatAvailable(UINT format)
{
    // Counts formats announced without data too, and works while the clipboard is closed.
    return Desk().clipboard.count(format) != 0 ? TRUE : FALSE;
}

int CountClipboardFormats()
{
    return static_cast<int>(Desk().clipboard.size());
}

HWND GetClipboardOwner()
{
    return Desk().clipboardOwner;
}

namespace qx::driver {

void SetClipboardAvailable(bool available)
{
    Desk().clipboardAvailable = available;
}

std::string ClipboardText()
{
    Desktop& d = Desk();
    auto it = d.clipboard.find(CF_TEXT);
    // A format that is only announced reads as empty here; the owner is not asked to render it.
    if (it == d.clipboard.end() || it->second == nullptr) {
        return std::string();
    }
    GlobalBlock* block = FindBlock(it->second);
    if (block == nullptr) {
        return std::string();
    }
    const char* bytes = reinterpret_cast<const char*>(block->bytes.data());
    // The length is bounded by the block, so text without a terminating zero ends at the block's
    // end.
    return std::string(bytes, strnlen(bytes, block->bytes.size()));
}

void SetClipboardText(const std::string& text)
{
    OrNoMemory([&]() {
        Desktop& d = Desk();
        FreeClipboardData();
        // The text comes from outside the programs, so no window owns it.
        d.clipboardOwner = nullptr;
        // One byte more for the terminating zero: "abc" takes 4 bytes.
        HGLOBAL data = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
        std::memcpy(FindBlock(data)->bytes.data(), text.c_str(), text.size() + 1);
        d.clipboard[CF_TEXT] = data;
    });
}

}  // namespace qx::driver
