/*
 * Collects the records of a skin in memory, each added at the end of one list whose order is the
 * order of writing. Images pass through EncodeImage and AddCompressed before they become plain
 * blob records, so the container code sees only folders, numbers and bytes. Adding does not look
 * for duplicates; Has lets a caller ask first.
 */
#include "tools/skinbuilder/SkinRecords.h"

#include "framework/base/BlobCodec.h"
#include "framework/base/MemoryBuffer.h"
#include "framework/container/ContainerFormat.h"

namespace {

// Keeps the low 16 bits, high byte first: 736 is 0x02E0 and gives 0x02, 0xE0.
void PutU16(std::vector<uint8_t>& out, int value)
{
    out.push_back(uint8_t((value >> 8) & 0xFF));
    out.push_back(uint8_t(value & 0xFF));
}

}  // namespace

void SkinRecords::AddFolder(const std::string& path)
{
    m_records.push_back({path, kFolder, 0, {}});
}
void SkinRecords::AddByte(const std::string& path, uint8_t value)
{
    m_records.push_back({path, kByte, value, {}});
}
void SkinRecords::AddShort(const std::string& path, int16_t value)
{
    m_records.push_back({path, kShort, value, {}});
}
void SkinRecords::AddInt(const std::string& path, int32_t value)
{
    m_records.push_back({path, kInt, value, {}});
}

void SkinRecords::AddBlob(const std::string& path, std::vector<uint8_t> bytes)
{
    m_records.push_back({path, kBlob, 0, std::move(bytes)});
}

// Copies the packed bytes out of the local buffer into the record. A failure adds nothing to the
// list.
bool SkinRecords::AddCompressed(const std::string& path, const uint8_t* data, uint32_t size)
{
    BlobCodec codec;
    MemoryBuffer packed;
    codec.SetMode(kBlobCompressBest);
    codec.SetInput(data, size);
    codec.SetOutput(&packed);
    if (!codec.Process())
        return false;
    AddBlob(path, std::vector<uint8_t>(packed.GetData(), packed.GetData() + packed.GetSize()));
    return true;
}

// The result is 8 header bytes followed by the planes unchanged; their length is not stored or
// checked against the box.
std::vector<uint8_t> SkinRecords::EncodeImage(int left, int top, int right, int bottom,
                                              const std::vector<uint8_t>& planes)
{
    std::vector<uint8_t> blob;
    blob.reserve(8 + planes.size());
    PutU16(blob, left);
    PutU16(blob, top);
    PutU16(blob, right);
    PutU16(blob, bottom);
    blob.insert(blob.end(), planes.begin(), planes.end());
    return blob;
}

// The header is compressed together with the planes, so a reader must unpack the blob before it
// knows the box.
bool SkinRecords::AddImage(const std::string& path, int left, int top, int right, int bottom,
                           const std::vector<uint8_t>& planes)
{
    std::vector<uint8_t> blob = EncodeImage(left, top, right, bottom, planes);
    return AddCompressed(path, blob.data(), uint32_t(blob.size()));
}

// Compares whole paths one by one, so a folder that is only implied by a deeper path is not found.
bool SkinRecords::Has(const std::string& path) const
{
    for (const SkinRecord& record : m_records) {
        if (record.path == path)
            return true;
    }
    return false;
}
