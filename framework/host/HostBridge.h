#pragma once
// The base of a filter plug-in's one global object: it keeps the host's
// records between the host's calls, describes the host's image, sets the
// host's result code, moves planes to and from the host in bands, and
// reaches the host's other services (scripting, document layers, colours,
// properties) and the plug-in's own folder.
#include <cstdint>

#include "framework/base/BaseObject.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/base/String.h"
#include "framework/container/ResourceContainer.h"
#include "framework/host/HostColor.h"
#include "framework/host/HostImageInfo.h"
#include "hostapi/FilterRecord.h"

class PlanarImage;
class SkinApp;

class HostBridge : public BaseObject {
public:
    // Layer key of the document's merged composite.
    static constexpr int32_t kMergedLayerKey = -1;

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
    FilterRecord* GetFilterRecord() const { return m_filterRecord; }
    AboutRecord* GetAboutRecord() const { return m_aboutRecord; }
    intptr_t* GetDataPointer() const { return m_data; }

    void SetPluginFolder(const String& folder) { m_pluginFolder = folder; }
    const String& GetPluginFolder() const { return m_pluginFolder; }
    void SetOwnerWindow(HWND window) { m_ownerWindow = window; }
    HWND GetOwnerWindow() const { return m_ownerWindow; }
    void SetModuleInstance(HINSTANCE instance) { m_moduleInstance = instance; }
    HINSTANCE GetModuleInstance() const { return m_moduleInstance; }
    void SetShowDialog(bool show) { m_showDialog = show ? 1 : 0; }
    bool GetShowDialog() const { return m_showDialog != 0; }
    void SetRecordInfoFlag(bool flag) { m_recordInfoFlag = flag ? 1 : 0; }
    bool GetRecordInfoFlag() const { return m_recordInfoFlag != 0; }

    // The image description.
    bool ReadHostImageInfo();
    HostImageInfo* GetImageInfo() { return &m_imageInfo; }

    // The host's result code of the current call.
    int16_t GetResult() const;
    void SetResult(int16_t code);
    void SetResultOk() { SetResult(kHostNoError); }
    void SetResultCancelled() { SetResult(kHostUserCanceled); }
    void SetResultBadParameters() { SetResult(kHostBadParameters); }
    void SetResultMemoryFull() { SetResult(kHostMemoryFull); }

    bool AdvanceState();
    void ClearRequestRects();
    bool ReportProgress(int32_t done, int32_t total);
    bool TestAbort();

    // Band transfers over a rectangle of the host's image (right and bottom
    // exclusive). Plane 255 reads the host's selection mask.
    static constexpr uint8_t kMaskPlane = 255;
    bool ReadPlane(uint8_t plane, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom,
                   uint8_t* destination, uint32_t stride);
    bool WritePlane(uint8_t plane, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom,
                    const uint8_t* source, uint32_t stride);
    bool FillPlane(uint8_t plane, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom, uint8_t value);
    // One channel of the document by its absolute index.
    bool ReadAbsoluteChannel(uint32_t channel, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom,
                             uint8_t* destination, uint32_t stride);

    // Scripting.
    bool WriteScriptParams(const uint8_t* data, uint32_t size);
    bool ReadScriptParams(MemoryBuffer* blob, bool& showDialog);

    // Document layers, named by the host's sheet id or kMergedLayerKey.
    bool AcquireChannelPorts();
    HostRect GetLayerBounds(int32_t key);
    bool ReadLayerPlanes(int32_t key, uint8_t* const planes[5], uint32_t width, uint32_t height, uint8_t planeCount,
                         int32_t left, int32_t top, int32_t right, int32_t bottom);
    bool ReadLayerScaled(int32_t key, PlanarImage& image, int32_t left, int32_t top, int32_t right, int32_t bottom);
    // The document's layers for a chooser, bottom to top.
    const ReadLayerDesc* GetFirstLayer() const;

    // Colours. Colour words are 0xAABBGGRR with alpha 255.
    bool GetForegroundColor(uint32_t& colour);
    bool GetBackgroundColor(uint32_t& colour);
    bool ModeColorToRgb(const uint8_t modeColor[4], uint32_t& colour);
    bool PlanesToRgb(const uint8_t* const source[4], uint8_t* const destination[3], uint32_t count);
    bool FillGreyAndCmyk(HostColor* colour);
    // The host's colour picker, else the system's; true when a colour was
    // chosen. The result is opaque.
    bool PickColor(uint32_t* colour);
    bool PickCustomColor(HostColor* colour);

    bool GetPropertyString(uint32_t key, int32_t index, String& out);

    // The plug-in's settings store (plugin.conf) in its folder: opened
    // read-write, started empty when missing or damaged.
    bool OpenConfigStore(const char* name);
    ResourceContainer* GetConfigStore() { return m_storeOpen ? &m_configStore : nullptr; }
    // Writes the digest when the store changed; false when that fails.
    bool CloseConfigStore();

    // Opens the plug-in's skin for its application object: the module's own
    // "qxs4" resource without a name, else the named file of the plug-in's
    // folder; neither checks the digest.
    bool OpenAppSkin(SkinApp& app, const char* name);
    // Window shadows while "EnableWindowShadows.txt" lies in the folder.
    void DetectShadowSwitch(SkinApp& app);
    // Runs the application over the host's window; its Run result.
    int RunAppModal(SkinApp& app);
    // Opens a file of the plug-in's folder with its associated program.
    bool OpenFolderFileWithShell(const char* name);

    // Whole files of the plug-in's folder.
    bool ReadFolderFile(MemoryBuffer& buffer, const char* name);
    bool WriteFolderFile(const void* data, uint32_t size, const char* name);
    bool WriteFolderFileFromBuffer(const MemoryBuffer& buffer, const char* name);

private:
    enum class BandKind { kRead, kReadMask, kReadAbsolute, kWrite, kFill };

    bool TransferBands(BandKind kind, uint16_t plane, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom,
                       uint8_t* destination, const uint8_t* source, uint32_t stride, uint8_t value);
    bool CopyBand(BandKind kind, uint64_t firstRow, uint32_t rows, uint32_t width, uint8_t* destination,
                  const uint8_t* source, uint32_t stride, uint8_t value);
    void ResetImageInfo();
    void ReadResolution();
    void ReadRulerUnits();
    void ReadChannelNames();
    void ReadIccProfile();
    bool FindLayer(int32_t key, ReadChannelDesc*& channels, ReadChannelDesc*& transparency) const;
    bool CanReadPort(ChannelReadPort port) const;
    bool ConvertColor(int16_t sourceSpace, int16_t resultSpace, const int16_t in[4], int16_t out[4]);
    HWND DialogOwner() const;

    String m_pluginFolder;
    HWND m_ownerWindow = nullptr;
    HINSTANCE m_moduleInstance = nullptr;
    FilterRecord* m_filterRecord = nullptr;
    AboutRecord* m_aboutRecord = nullptr;
    intptr_t* m_data = nullptr;
    int16_t* m_result = nullptr;
    MemoryBuffer m_iccBuffer;
    HostImageInfo m_imageInfo;
    ResourceContainer m_configStore;
    uint8_t m_storeOpen = 0;
    uint8_t m_recordInfoFlag = 0;
    const ChannelPortsSuite2* m_channelPorts = nullptr;
    // The basic suite the ChannelPorts suite came from: the suite is
    // released when the bridge goes, long after the last call's record.
    const BasicSuite* m_suiteSource = nullptr;
    // The system colour dialog's custom colours, kept for the plug-in's life.
    COLORREF m_customColors[16] = {};
    uint8_t m_showDialog = 0;
};
