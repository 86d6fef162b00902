#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/imaging/ImageReader.h"
#include "framework/imaging/ImageWriter.h"
#include "framework/imaging/PlanarImage.h"

class ByteBuilder;

// What the writer is told about the document.
struct PsdDocumentInfo {
    int16_t width = 0;
    int16_t height = 0;
    uint8_t colorMode = 0;  // ColorMode
    double resolution = 72.0;  // dots per inch, both axes
    uint32_t globalAngle = 0;  // low 16 bits used
    const uint8_t* iccProfile = nullptr;  // not owned
    uint32_t iccProfileSize = 0;
};

// What AddLayer is told about one layer.
struct PsdLayerInfo {
    int16_t width = 0;
    int16_t height = 0;
    int16_t left = 0;
    int16_t top = 0;
    uint8_t visible = 1;
    uint8_t opacity = 255;
    char name[64] = {};
};

// The codec's copy of an added layer; the planes stay the caller's until Write returns.
// Plane order: the colour planes of the mode, then the layer's alpha.
struct PsdOutputLayer {
    PsdLayerInfo info;
    const uint8_t* planes[5];
    int32_t stride;
};

// One layer read by ReadLayers.
struct PsdLayerRecord {
    static constexpr int kMaxChannels = 100;
    int32_t width = 0;
    int32_t height = 0;
    int32_t left = 0;
    int32_t top = 0;
    uint16_t channelCount = 0;
    char name[256] = {};
    uint8_t groupOpen = 0;
    uint8_t groupEnd = 0;
    uint8_t visible = 0;
    uint8_t opacity = 0;
    uint32_t channelLength[kMaxChannels] = {};
    int8_t channelId[kMaxChannels] = {};
    // Transparency (-1), then channels 0 to 3; null when absent.
    std::unique_ptr<MemoryBuffer> channels[5];

    const MemoryBuffer* Channel(int id) const { return id >= -1 && id <= 3 ? channels[id + 1].get() : nullptr; }
};

// Photoshop documents, version 1, 8 bits per channel. Reads the merged image
// or the layers; writes a layered file with resolution, angle and profile
// resources, PackBits channels and a merged image composed from the layers.
class PsdCodec : public ImageReader, public ImageWriter {
public:
    // The format stores the layer count in a signed 16-bit field.
    static constexpr int32_t kMaxLayers = 32767;

    PsdCodec() = default;
    ~PsdCodec() override;

    [[nodiscard]] bool ReadHeader(const uint8_t* data, uint32_t size) override;
    [[nodiscard]] bool Decode(const uint8_t* data, uint32_t size) override;
    [[nodiscard]] virtual bool ReadLayers(const uint8_t* data, uint32_t size);
    [[nodiscard]] virtual bool ReadLayersFromBuffer(MemoryBuffer& buffer);
    [[nodiscard]] virtual bool ReadLayersFromFile(File& file);
    [[nodiscard]] virtual bool ReadLoadedLayers();
    void FreeLayers();
    int32_t GetLayerCount() const { return int32_t(m_layers.size()); }
    const PsdLayerRecord* GetLayer(int32_t index) const;

    [[nodiscard]] bool SetDocumentInfo(const PsdDocumentInfo& info);
    [[nodiscard]] bool AddLayer(const PsdLayerInfo& info, const uint8_t* const planes[5], int32_t stride);
    // A layer whose planes are the image's own, as many as the document's mode
    // takes; the image must hold them and cover the layer's size, and stay
    // unchanged until Write.
    [[nodiscard]] bool AddImageLayer(const PsdLayerInfo& info, const PlanarImage& image);
    int32_t GetOutputLayerCount() const { return int32_t(m_outputLayers.size()); }
    [[nodiscard]] bool Write();
    void Reset() override;

    static void PackBitsEncode(const uint8_t* source, int32_t length, uint8_t* out, uint32_t& outLength);
    [[nodiscard]] static bool PackBitsDecode(const uint8_t* source, uint32_t sourceLength, uint8_t* destination,
                                             uint32_t destinationLength, uint32_t& consumed);
    [[nodiscard]] bool DecodeChannel(uint16_t compression, const uint8_t* source, uint32_t sourceLength,
                                     uint8_t* destination, uint32_t width, uint32_t height, uint32_t* consumed,
                                     bool rowTableSkipped);

private:
    struct Cursor;

    // Layer record flags: bit 1 hides the layer.
    static constexpr uint8_t kLayerFlagHidden = 2;

    // Planes per layer (colour planes and alpha) of a colour mode; 0 for none.
    static int PlanesOfMode(uint8_t colorMode);
    // Colour mode data and image resources; on success the cursor stands at the layer section.
    [[nodiscard]] bool SkipToLayerSection(Cursor& cursor);
    [[nodiscard]] bool DecodeMerged(Cursor& cursor);
    [[nodiscard]] bool ReadLayerRecord(Cursor& cursor, PsdLayerRecord& record);
    [[nodiscard]] bool ReadLayerExtra(Cursor& extra, PsdLayerRecord& record);
    [[nodiscard]] bool ReadLayerChannels(Cursor& cursor, PsdLayerRecord& record);

    [[nodiscard]] bool Checkpoint(double percent);
    // The sections are built in memory, lengths filled in there, and each is written in one piece.
    void BuildHeaderAndResources(ByteBuilder& out, int planes, uint16_t psdMode) const;
    [[nodiscard]] bool BuildLayerSection(ByteBuilder& out, int planes);
    // A record with room for its channels' lengths, whose offsets go to lengthOffsets.
    static void BuildLayerRecord(ByteBuilder& out, const PsdOutputLayer& layer, int planes, uint32_t* lengthOffsets);
    static void BuildLayerChannels(ByteBuilder& out, const PsdOutputLayer& layer, int planes,
                                   const uint32_t* lengthOffsets, uint8_t* packed);
    [[nodiscard]] bool BuildMerged(ByteBuilder& out, int planes);
    // Visible layers of one merged row, in their order, as the rows go down.
    void UpdateRowLayers(int32_t y, const std::vector<int32_t>& byTop, size_t& nextByTop,
                         std::vector<int32_t>& active) const;
    void ComposeRow(int channel, int planes, int32_t y, const std::vector<int32_t>& active, uint8_t* row) const;
    // PackBits rows one after another, their lengths into the row table.
    static void PackRows(ByteBuilder& out, const uint8_t* plane, int64_t stride, int32_t count, uint32_t width,
                         uint8_t* packed, uint32_t rowTable);
    [[nodiscard]] bool WriteSection(const ByteBuilder& section);

    std::vector<PsdLayerRecord> m_layers;
    uint16_t m_fileChannels = 0;
    PsdDocumentInfo m_info;
    bool m_infoSet = false;
    std::vector<PsdOutputLayer> m_outputLayers;
};
