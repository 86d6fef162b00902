#pragma once
// The base of a filter plug-in's one global object: it keeps the host's
// records between the host's calls, describes the host's image, sets the
// host's result code, moves planes to and from the host in bands, and
// reaches the host's other services (scripting, document layers, colours,
// properties) and the plug-in's own folder. Each service is a part of its
// own; the bridge hands the calls on and keeps the failures in its error
// code.
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/base/String.h"
#include "framework/container/ResourceContainer.h"
#include "framework/host/BandTransfer.h"
#include "framework/host/DocumentLayers.h"
#include "framework/host/HostCall.h"
#include "framework/host/HostColor.h"
#include "framework/host/HostColors.h"
#include "framework/host/HostImageInfo.h"
#include "framework/host/HostImageInfoReader.h"
#include "framework/host/HostScripting.h"
#include "framework/host/PluginFiles.h"
#include "framework/host/WindowPositions.h"
#include "hostapi/FilterRecord.h"

class PlanarImage;
class SkinApp;

class HostBridge : public BaseObject {
public:
    // Layer key of the document's merged composite.
    static constexpr int32_t kMergedLayerKey = DocumentLayers::kMergedLayerKey;
    static constexpr uint8_t kMaskPlane = BandTransfer::kMaskPlane;
    static constexpr int32_t kUnsetCoord = WindowPositions::kUnsetCoord;
    // Windows get shadows while this file lies in the plug-in's folder.
    static constexpr const char* kShadowSwitchFile = "EnableWindowShadows.txt";
    // Stored window positions are taken as they are unless a plug-in sets
    // its limits.
    static constexpr WindowPositions::Limits kNoPositionLimits = {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX};

    HostBridge();
    ~HostBridge() override;
    HostBridge(const HostBridge&) = delete;
    HostBridge& operator=(const HostBridge&) = delete;

    // Selector handlers; PluginMain calls them.
    virtual void OnAbout();
    virtual void OnParameters();
    virtual void OnPrepare();
    virtual void OnStart();
    virtual void OnContinue();
    virtual void OnFinish();

    // The host's pointers of the current call (an about record for About).
    void SetCallRecords(int16_t selector, void* record, intptr_t* data, int16_t* result);
    FilterRecord* GetFilterRecord() const { return m_call.Filter(); }

    void SetPluginFolder(const String& folder) { m_files.SetFolder(folder); }
    const String& GetPluginFolder() const { return m_files.GetFolder(); }
    void SetOwnerWindow(HWND window) { m_call.SetOwnerWindow(window); }
    HWND GetOwnerWindow() const { return m_call.GetOwnerWindow(); }
    void SetModuleInstance(HINSTANCE instance) { m_moduleInstance = instance; }
    void SetShowDialog(bool show) { m_showDialog = show ? 1 : 0; }
    bool GetShowDialog() const { return m_showDialog != 0; }
    void SetRecordInfoFlag(bool flag) { m_recordInfoFlag = flag ? 1 : 0; }
    bool GetRecordInfoFlag() const { return m_recordInfoFlag != 0; }

    // The image description.
    [[nodiscard]] bool ReadHostImageInfo() { return m_imageInfo.Read(); }
    HostImageInfo* GetImageInfo() { return &m_imageInfo.GetInfo(); }
    const HostImageInfo* GetImageInfo() const { return &m_imageInfo.GetInfo(); }

    // The host's result code of the current call.
    int16_t GetResult() const { return m_call.GetResult(); }
    void SetResult(int16_t code) { m_call.SetResult(code); }
    void SetResultOk() { SetResult(kHostNoError); }
    void SetResultCancelled() { SetResult(kHostUserCanceled); }
    void SetResultBadParameters() { SetResult(kHostBadParameters); }
    void SetResultMemoryFull() { SetResult(kHostMemoryFull); }

    [[nodiscard]] bool AdvanceState() { return m_call.AdvanceState(); }
    void ClearRequestRects() { m_call.ClearRequestRects(); }
    [[nodiscard]] bool ReportProgress(int32_t done, int32_t total) { return m_call.ReportProgress(done, total); }
    [[nodiscard]] bool TestAbort() { return m_call.TestAbort(); }

    // Band transfers over a rectangle of the host's image (right and bottom
    // exclusive). Plane kMaskPlane reads the host's selection mask.
    [[nodiscard]] bool ReadPlane(uint8_t plane, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom,
                                 uint8_t* destination, uint32_t stride)
    {
        return m_bands.ReadPlane(plane, left, top, right, bottom, destination, stride);
    }
    [[nodiscard]] bool WritePlane(uint8_t plane, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom,
                                  const uint8_t* source, uint32_t stride)
    {
        return m_bands.WritePlane(plane, left, top, right, bottom, source, stride);
    }
    [[nodiscard]] bool FillPlane(uint8_t plane, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom,
                                 uint8_t value)
    {
        return m_bands.FillPlane(plane, left, top, right, bottom, value);
    }
    // One channel of the document by its absolute index.
    [[nodiscard]] bool ReadAbsoluteChannel(uint32_t channel, uint32_t left, uint32_t top, uint32_t right,
                                           uint32_t bottom, uint8_t* destination, uint32_t stride)
    {
        return m_bands.ReadAbsoluteChannel(channel, left, top, right, bottom, destination, stride);
    }

    // Scripting.
    [[nodiscard]] bool WriteScriptParams(const uint8_t* data, uint32_t size)
    {
        return m_scripting.WriteScriptParams(data, size);
    }
    [[nodiscard]] bool ReadScriptParams(MemoryBuffer* blob, bool& showDialog)
    {
        return m_scripting.ReadScriptParams(blob, showDialog);
    }

    // Document layers, named by the host's sheet id or kMergedLayerKey.
    [[nodiscard]] bool AcquireChannelPorts() { return m_layers.AcquireChannelPorts(); }
    HostRect GetLayerBounds(int32_t key) { return m_layers.GetLayerBounds(key); }
    [[nodiscard]] bool ReadLayerPlanes(int32_t key, uint8_t* const planes[5], uint32_t width, uint32_t height,
                                       uint8_t planeCount, int32_t left, int32_t top, int32_t right, int32_t bottom)
    {
        return m_layers.ReadLayerPlanes(key, planes, width, height, planeCount, left, top, right, bottom);
    }
    [[nodiscard]] bool ReadLayerScaled(int32_t key, PlanarImage& image, int32_t left, int32_t top, int32_t right,
                                       int32_t bottom)
    {
        return m_layers.ReadLayerScaled(key, image, left, top, right, bottom);
    }
    // The document's layers for a chooser, bottom to top.
    const ReadLayerDesc* GetFirstLayer() const { return m_layers.GetFirstLayer(); }

    // Colours. Colour words are 0xAABBGGRR with alpha 255.
    [[nodiscard]] bool GetForegroundColor(uint32_t& colour) { return m_colors.GetForegroundColor(colour); }
    [[nodiscard]] bool GetBackgroundColor(uint32_t& colour) { return m_colors.GetBackgroundColor(colour); }
    [[nodiscard]] bool ModeColorToRgb(const uint8_t modeColor[4], uint32_t& colour)
    {
        return m_colors.ModeColorToRgb(modeColor, colour);
    }
    [[nodiscard]] bool PlanesToRgb(const uint8_t* const source[4], uint8_t* const destination[3], uint32_t count)
    {
        return m_colors.PlanesToRgb(source, destination, count);
    }
    [[nodiscard]] bool FillGreyAndCmyk(HostColor* colour) { return m_colors.FillGreyAndCmyk(colour); }
    // The host's colour picker, else the system's; true when a colour was
    // chosen. The result is opaque.
    [[nodiscard]] bool PickColor(uint32_t* colour) { return m_colors.PickColor(colour); }
    [[nodiscard]] bool PickCustomColor(HostColor* colour) { return m_colors.PickCustomColor(colour); }

    [[nodiscard]] bool GetPropertyString(uint32_t key, int32_t index, String& out)
    {
        return m_imageInfo.GetPropertyString(key, index, out);
    }

    // The plug-in's settings store (plugin.conf) in its folder: opened
    // read-write, started empty when missing or damaged.
    [[nodiscard]] bool OpenConfigStore(const char* name) { return m_files.OpenConfigStore(name); }
    ResourceContainer* GetConfigStore() { return m_files.GetConfigStore(); }
    // Writes the digest when the store changed; false when that fails.
    [[nodiscard]] bool CloseConfigStore() { return m_files.CloseConfigStore(); }

    // Window positions in the settings store, clamped by the plug-in's limits.
    void SetWindowPositionLimits(const WindowPositions::Limits& limits) { m_positions.SetLimits(limits); }
    void ReadWindowPos(const String& window, const String& opener, int32_t& x, int32_t& y)
    {
        m_positions.Read(GetConfigStore(), window, opener, x, y);
    }
    void WriteWindowPos(const String& window, const String& opener, int32_t x, int32_t y)
    {
        m_positions.Write(GetConfigStore(), window, opener, x, y);
    }

    // Opens the plug-in's skin for its application object: the module's own
    // "qxs4" resource without a name, else the named file of the plug-in's
    // folder; neither checks the digest.
    [[nodiscard]] bool OpenAppSkin(SkinApp& app, const char* name);
    // Window shadows while "EnableWindowShadows.txt" lies in the folder.
    void DetectShadowSwitch(SkinApp& app);
    // Runs the application over the host's window; its Run result.
    int RunAppModal(SkinApp& app);
    // Opens a file of the plug-in's folder with its associated program.
    [[nodiscard]] bool OpenFolderFileWithShell(const char* name) { return m_files.OpenWithShell(name); }

    // Whole files of the plug-in's folder.
    [[nodiscard]] bool ReadFolderFile(MemoryBuffer& buffer, const char* name)
    {
        return m_files.ReadFolderFile(buffer, name);
    }
    [[nodiscard]] bool WriteFolderFile(const void* data, uint32_t size, const char* name)
    {
        return m_files.WriteFolderFile(data, size, name);
    }
    [[nodiscard]] bool WriteFolderFileFromBuffer(const MemoryBuffer& buffer, const char* name)
    {
        return WriteFolderFile(buffer.GetData(), buffer.GetSize(), name);
    }

private:
    // In this order: the document layers' suite is released (their
    // destructor) before plugin.conf is closed.
    HostCall m_call{*this};
    PluginFiles m_files{*this};
    WindowPositions m_positions{kNoPositionLimits};
    DocumentLayers m_layers{m_call};
    HostImageInfoReader m_imageInfo{m_call, m_layers};
    BandTransfer m_bands{m_call};
    HostScripting m_scripting{m_call};
    HostColors m_colors{m_call};
    HINSTANCE m_moduleInstance = nullptr;
    uint8_t m_recordInfoFlag = 0;
    uint8_t m_showDialog = 0;
};
