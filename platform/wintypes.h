/*
 * Fixes the widths and handle types that the API declarations build on, then adds macros that pack
 * small values into message parameters and take them out again. Packing and unpacking must be used
 * in matching pairs, because the halves carry no sign or type of their own.
 */
#pragma once
// Basic Windows types of the stand-in. 64-bit: WPARAM, LPARAM, LONG_PTR and
// LRESULT are pointer-sized.
#include <cstddef>
#include <cstdint>

// An int rather than bool, so any nonzero value counts as true; test against FALSE, not for
// equality with TRUE.
typedef int BOOL;
typedef unsigned char BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
// Fixed at 32 bits because long is 64 bits wide on many 64-bit platforms, which would change
// struct layouts.
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef uint32_t UINT;
typedef int INT;
typedef char CHAR;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef int64_t LONGLONG;
typedef uint64_t ULONGLONG;
typedef intptr_t INT_PTR;
typedef uintptr_t UINT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef ULONG_PTR DWORD_PTR;
typedef ULONG_PTR SIZE_T;
typedef UINT_PTR WPARAM;
typedef LONG_PTR LPARAM;
typedef LONG_PTR LRESULT;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef DWORD* LPDWORD;
typedef BYTE* LPBYTE;
typedef void* HANDLE;
typedef DWORD COLORREF;
typedef WORD ATOM;

// Calling-convention markers of the API; empty on this platform.
#define WINAPI
#define CALLBACK
#define APIENTRY

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef MAX_PATH
#define MAX_PATH 260
#endif
// All bits set, hence not null: a null check does not catch it.
#define INVALID_HANDLE_VALUE ((HANDLE)(LONG_PTR)-1)

// Opaque handles: distinct pointer types so that they do not mix.
#define QX_DECLARE_HANDLE(name)                                                                                        \
    struct name##__ {                                                                                                  \
        int unused;                                                                                                    \
    };                                                                                                                 \
    typedef struct name##__* name
QX_DECLARE_HANDLE(HWND);
QX_DECLARE_HANDLE(HINSTANCE);
QX_DECLARE_HANDLE(HDC);
QX_DECLARE_HANDLE(HBITMAP);
QX_DECLARE_HANDLE(HBRUSH);
QX_DECLARE_HANDLE(HFONT);
QX_DECLARE_HANDLE(HRGN);
QX_DECLARE_HANDLE(HMENU);
QX_DECLARE_HANDLE(HCURSOR);
QX_DECLARE_HANDLE(HICON);
QX_DECLARE_HANDLE(HMONITOR);
QX_DECLARE_HANDLE(HKEY);
QX_DECLARE_HANDLE(HRSRC);
QX_DECLARE_HANDLE(HPEN);
#undef QX_DECLARE_HANDLE
// The same type as HINSTANCE, so the two mix freely and cannot be told apart by overloads.
typedef HINSTANCE HMODULE;
typedef HANDLE HGLOBAL;
typedef void* HGDIOBJ;

// Each half is masked to 16 bits before joining, so a negative low half cannot spill into the high
// one: MAKELONG(-1, 2) gives 0x0002FFFF.
#define MAKELONG(lo, hi) ((LONG)(((WORD)((DWORD_PTR)(lo)&0xffff)) | ((DWORD)((WORD)((DWORD_PTR)(hi)&0xffff))) << 16))
#define LOWORD(l) ((WORD)((DWORD_PTR)(l)&0xffff))
#define HIWORD(l) ((WORD)(((DWORD_PTR)(l) >> 16) & 0xffff))
#define LOBYTE(w) ((BYTE)((DWORD_PTR)(w)&0xff))
// Red sits in the lowest byte: RGB(0x11, 0x22, 0x33) is 0x00332211.
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r) | ((WORD)((BYTE)(g)) << 8)) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) (LOBYTE(c))
#define GetGValue(c) (LOBYTE(((WORD)(c)) >> 8))
#define GetBValue(c) (LOBYTE((c) >> 16))
// The DWORD step stops sign extension, leaving the upper 32 bits zero even when the high half is
// negative.
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
// The cast to short restores the sign: a low word of 0xFFFB yields -5, where LOWORD alone would
// yield 65531.
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))

// Resource names: an integer id travels in the low word of a name pointer.
#define MAKEINTRESOURCEA(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
// True for values up to 0xFFFF, null included. Check it before reading a name as a string, since
// an id is not a valid address.
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)

struct POINT {
    LONG x;
    LONG y;
};
struct SIZE {
    LONG cx;
    LONG cy;
};
// By Win32 convention right and bottom are exclusive, so left 10 and right 50 make a width of 40.
struct RECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef POINT* LPPOINT;
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;
