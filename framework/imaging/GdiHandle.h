#pragma once
#include <type_traits>
#include <utility>

#include "platform/win32.h"

// One owner of a GDI object (region, bitmap, brush, font, pen) or a device
// context, freed on every way out with the call its kind needs: DeleteObject
// for an object, DeleteDC for a context made here, ReleaseDC for one
// borrowed from a window (WindowDc). Move-only; Release hands the handle on
// to a new owner (SetWindowRgn, for one).
template <typename Handle>
class GdiHandle {
public:
    GdiHandle() = default;
    explicit GdiHandle(Handle handle) : m_handle(handle) {}
    ~GdiHandle() { Free(); }

    GdiHandle(GdiHandle&& other) noexcept
        : m_handle(std::exchange(other.m_handle, nullptr)), m_window(other.m_window), m_borrowed(other.m_borrowed)
    {}
    GdiHandle& operator=(GdiHandle&& other) noexcept
    {
        if (this != &other) {
            Free();
            m_handle = std::exchange(other.m_handle, nullptr);
            m_window = other.m_window;
            m_borrowed = other.m_borrowed;
        }
        return *this;
    }
    GdiHandle(const GdiHandle&) = delete;
    GdiHandle& operator=(const GdiHandle&) = delete;

    // The device context of a window (null: the screen), given back with
    // ReleaseDC; empty when GetDC fails.
    static GdiHandle WindowDc(HWND window) requires std::is_same_v<Handle, HDC>
    {
        GdiHandle dc(GetDC(window));
        dc.m_window = window;
        dc.m_borrowed = true;
        return dc;
    }

    Handle Get() const { return m_handle; }
    explicit operator bool() const { return m_handle != nullptr; }

    // The handle is the caller's from now on.
    Handle Release() { return std::exchange(m_handle, nullptr); }

    void Reset(Handle handle = nullptr)
    {
        Free();
        m_handle = handle;
        m_borrowed = false;
        m_window = nullptr;
    }

private:
    void Free()
    {
        if (!m_handle)
            return;
        if constexpr (std::is_same_v<Handle, HDC>) {
            if (m_borrowed)
                ReleaseDC(m_window, m_handle);
            else
                DeleteDC(m_handle);
        } else {
            DeleteObject(m_handle);
        }
        m_handle = nullptr;
    }

    Handle m_handle = nullptr;
    HWND m_window = nullptr;  // a borrowed context's window
    bool m_borrowed = false;
};
