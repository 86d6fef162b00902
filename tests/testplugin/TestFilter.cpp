// A small filter module for the host side's tests: it inverts the colour
// planes of the filter rectangle through the host bridge, counts its runs
// in the host's scripting descriptor, reports progress, stops when the host
// aborts, and answers -30100 when the host never told it of the DLL attach.
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/host/HostBridge.h"
#include "hostapi/FilterRecord.h"
#include "platform/win32.h"

namespace {

// A single global instance serves every call into the module, so its fields outlive one selector
// call: OnStart sets the run count and OnFinish stores it.
class TestFilter : public HostBridge {
public:
    void OnStart() override;
    void OnFinish() override;
    void OnAbout() override { MessageBoxA(nullptr, "Inverts the image.", "About QxTestFilter", MB_OK); }

    bool attached = false;
    uint32_t runs = 0;

private:
    bool InvertPlane(uint8_t plane, std::vector<uint8_t>& buffer);
};

TestFilter g_filter;

void TestFilter::OnStart()
{
    MemoryBuffer blob;
    bool showDialog = false;
    // The count restarts at 1 and grows only from a stored blob of exactly four bytes: a stored 3
    // gives 4. The size check also keeps the copy within the blob.
    runs = 1;
    if (ReadScriptParams(&blob, showDialog) && blob.GetSize() == 4) {
        std::memcpy(&runs, blob.GetData(), 4);
        ++runs;
    }
    const HostImageInfo* info = GetImageInfo();
    const HostRect& rect = info->filterRect;
    // Room for one plane of the filter rectangle, reused for each plane.
    const size_t size = size_t(rect.right - rect.left) * size_t(rect.bottom - rect.top);
    std::vector<uint8_t> buffer(size);
    // With four planes and hasTransparency 1 this gives 3, so planes 0 to 2 are inverted and the
    // last is left alone.
    const uint8_t colourPlanes = static_cast<uint8_t>(info->planeCount - info->hasTransparency);
    for (uint8_t plane = 0; plane < colourPlanes; ++plane) {
        if (TestAbort()) {
            SetResultCancelled();
            return;
        }
        (void)ReportProgress(plane, colourPlanes);  // the bar is optional; TestAbort asks about cancelling
        if (!InvertPlane(plane, buffer)) {
            // A result already set by the failed read or write is kept; a failure that left no
            // error counts as a cancel.
            if (GetResult() == kHostNoError) {
                SetResultCancelled();
            }
            return;
        }
    }
    (void)ReportProgress(colourPlanes, colourPlanes);
}

bool TestFilter::InvertPlane(uint8_t plane, std::vector<uint8_t>& buffer)
{
    const HostRect& rect = GetImageInfo()->filterRect;
    const uint32_t width = static_cast<uint32_t>(rect.right - rect.left);
    // The row step equals the rectangle's width, so rows lie in the buffer without gaps, matching
    // the size OnStart allocated.
    if (!ReadPlane(plane, rect.left, rect.top, rect.right, rect.bottom, buffer.data(), width)) {
        return false;
    }
    for (uint8_t& value : buffer) {
        value = static_cast<uint8_t>(255 - value);
    }
    return WritePlane(plane, rect.left, rect.top, rect.right, rect.bottom, buffer.data(), width);
}

void TestFilter::OnFinish()
{
    (void)WriteScriptParams(reinterpret_cast<const uint8_t*>(&runs),
                            sizeof runs);  // a host without descriptors keeps nothing
    HostBridge::OnFinish();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    // Reason 1 is the process attach; thread notices and the detach change nothing.
    if (reason == 1) {
        g_filter.SetModuleInstance(instance);
        g_filter.attached = true;
    }
    return TRUE;
}

extern "C" __attribute__((visibility("default"))) void PluginMain(int16_t selector, void* record, intptr_t* data,
                                                                  int16_t* result)
{
    // The records come first because the bridge's handlers work on the current call. The result
    // then starts as success, which later steps may replace.
    g_filter.SetCallRecords(selector, record, data, result);
    *result = kHostNoError;
    if (!g_filter.attached) {
        *result = kHostBadParameters;
        return;
    }
    switch (selector) {
    case kFilterSelectorAbout: g_filter.OnAbout(); break;
    case kFilterSelectorParameters: g_filter.OnParameters(); break;
    case kFilterSelectorPrepare:
        static_cast<FilterRecord*>(record)->bufferSpace = 0;
        g_filter.OnPrepare();
        break;
    case kFilterSelectorStart:
        // OnStart uses the image info without a null check, so it runs only after this read
        // succeeds. An unsupported image is answered as a bad mode, any other failure as bad
        // parameters.
        if (!g_filter.ReadHostImageInfo()) {
            *result = g_filter.GetError() == kErrorUnsupportedImage ? kHostBadMode : kHostBadParameters;
        } else {
            g_filter.OnStart();
        }
        // Runs on both paths, so a refused image leaves no request rectangles behind either.
        g_filter.ClearRequestRects();
        break;
    case kFilterSelectorContinue: g_filter.OnContinue(); break;
    case kFilterSelectorFinish: g_filter.OnFinish(); break;
    default: *result = kHostBadParameters; break;
    }
}
