#include "framework/host/PluginShell.h"

#include <cstring>

#include "framework/base/ThreadPool.h"
#include "framework/host/HostBridge.h"
#include "hostapi/FilterRecord.h"

namespace {

constexpr DWORD kProcessAttach = 1;
constexpr DWORD kModuleNameSize = 1000;

HWND WindowOf(const PlatformData* platform)
{
    return platform != nullptr ? platform->hwnd : nullptr;
}

}  // namespace

BOOL PluginShell::OnDllMain(HINSTANCE instance, DWORD reason)
{
    if (reason == kProcessAttach) {
        m_instance = instance;
        m_bridge.SetModuleInstance(instance);
    }
    return TRUE;
}

void PluginShell::SetResult(int16_t code)
{
    if (m_result != nullptr)
        *m_result = code;
}

void PluginShell::Main(int16_t selector, void* record, intptr_t* data, int16_t* result)
{
    // Every pool of the call runs on the same workers, started once.
    const ThreadPool::Session workers;
    m_record = record;
    m_data = data;
    m_result = result;
    m_bridge.SetCallRecords(selector, record, data, result);
    // Without the module's folder the plug-in runs without its skin and files;
    // the pieces that need them report that themselves.
    (void)FindModuleFolder();
    SetResult(kHostNoError);
    m_bridge.SetPluginFolder(m_folder);

    switch (selector) {
    case kFilterSelectorAbout: RunAboutSelector(); return;
    case kFilterSelectorParameters: m_bridge.OnParameters(); return;
    case kFilterSelectorPrepare:
        if (record != nullptr)
            static_cast<FilterRecord*>(record)->bufferSpace = 0;
        m_bridge.OnPrepare();
        return;
    case kFilterSelectorStart: DispatchStart(); return;
    case kFilterSelectorContinue: m_bridge.OnContinue(); return;
    case kFilterSelectorFinish: m_bridge.OnFinish(); return;
    default: SetResult(kHostBadParameters); return;
    }
}

void PluginShell::DispatchStart()
{
    if (m_bridge.ReadHostImageInfo())
        RunStartSelector();
    else
        SetResult(m_bridge.GetError() == kErrorUnsupportedImage ? kHostBadMode : kHostBadParameters);
    m_bridge.ClearRequestRects();
}

void PluginShell::RunAboutSelector()
{
    const auto* about = static_cast<const AboutRecord*>(m_record);
    m_bridge.SetOwnerWindow(about != nullptr ? WindowOf(about->platformData) : nullptr);
    m_bridge.OnAbout();
}

void PluginShell::RunStartSelector()
{
    auto* filter = static_cast<FilterRecord*>(m_record);
    m_bridge.SetOwnerWindow(filter != nullptr ? WindowOf(filter->platformData) : nullptr);
    m_bridge.OnStart();
    if (m_result == nullptr || *m_result != kHostNoError || !m_bridge.GetRecordInfoFlag())
        return;
    if (filter != nullptr && filter->descriptorParameters != nullptr)
        filter->descriptorParameters->recordInfo = kRecordDialogRequired;
}

bool PluginShell::FindModuleFolder()
{
    char name[kModuleNameSize] = {};
    const DWORD length = GetModuleFileNameA(m_instance, name, kModuleNameSize);
    if (length == 0 || length >= kModuleNameSize)
        return false;
    // A name the system cannot find again lost characters on the way to the
    // ANSI code page; this platform has no wide-character route to recover
    // it, so the folder stays as it was.
    if (GetFileAttributesA(name) == INVALID_FILE_ATTRIBUTES)
        return false;
    const char* last = std::strrchr(name, '\\');
    if (last == nullptr)
        return false;
    m_folder = String(name, static_cast<uint32_t>(last - name) + 1);
    return true;
}
