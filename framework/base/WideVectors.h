#pragma once

// Whether loops built a second time for 256-bit vectors (AVX2, without fused
// multiply-add, so every sum rounds as in the baseline build) may run here.
// Both builds give the same bytes; the wide one does more lanes at a time.
//
//     QX_WIDE_VECTORS void SumWide(...) { SumBody(...); }
//     void Sum(...) { WideVectors::Usable() ? SumWide(...) : SumBody(...); }
#if defined(__x86_64__) || defined(__i386__)
#define QX_WIDE_VECTORS __attribute__((target("avx2")))
#else
#define QX_WIDE_VECTORS
#endif

class WideVectors {
public:
    // The processor has them and they are not turned off.
    static bool Usable();
    // Off runs the baseline loops everywhere (tests compare the two).
    static void Allow(bool allowed);
};
