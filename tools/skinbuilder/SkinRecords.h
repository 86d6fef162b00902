#pragma once
// The records a skin container holds, in the order they are written: typed
// values by path, and skin images encoded as compressed SkinImageBlobs.
#include <cstdint>
#include <string>
#include <vector>

struct SkinRecord {
    std::string path;
    uint8_t type = 0;  // ContainerRecordType
    int32_t integer = 0;
    std::vector<uint8_t> bytes;
};

class SkinRecords {
public:
    void AddFolder(const std::string& path);
    void AddByte(const std::string& path, uint8_t value);
    void AddShort(const std::string& path, int16_t value);
    void AddInt(const std::string& path, int32_t value);
    void AddBlob(const std::string& path, std::vector<uint8_t> bytes);
    // A compressed blob of the raw bytes; false when compression fails.
    [[nodiscard]] bool AddCompressed(const std::string& path, const uint8_t* data, uint32_t size);
    // A SkinImageBlob: header (left, top, right, bottom as big-endian u16),
    // then the planes; compressed.
    [[nodiscard]] bool AddImage(const std::string& path, int left, int top, int right, int bottom,
                                const std::vector<uint8_t>& planes);

    bool Has(const std::string& path) const;
    const std::vector<SkinRecord>& All() const { return m_records; }

    static std::vector<uint8_t> EncodeImage(int left, int top, int right, int bottom,
                                            const std::vector<uint8_t>& planes);

private:
    std::vector<SkinRecord> m_records;
};
