/*
 * Turns a registry tree into bytes and back. Encode writes the roots one after another, each key
 * as its name, values and subkeys, and puts a header with the body's length and checksum in front.
 * Decode tests the header first and then lets Reader walk the body with the same recursion, so
 * PutKey and Reader::Key must change together. The number of roots is not stored: both sides rely
 * on the same fixed set in the same order.
 */
#include "platform/RegistryFile.h"

#include <cstring>

namespace qxsys {

namespace {

const char kMagic[8] = {'Q', 'X', 'R', 'E', 'G', 'V', '0', '1'};
// Eight bytes of magic, then the body's length and its checksum, four bytes each.
const size_t kHeaderSize = 16;

void PutU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    // Low byte first: 0x104 is written as 04 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}

void PutName(std::vector<uint8_t>& out, const std::string& name)
{
    PutU16(out, static_cast<uint16_t>(name.size()));
    out.insert(out.end(), name.begin(), name.end());
}

void PutKey(std::vector<uint8_t>& out, const RegistryKey& key)
{
    PutName(out, key.name);
    PutU32(out, static_cast<uint32_t>(key.values.size()));
    for (const RegistryValue& value : key.values) {
        PutName(out, value.name);
        PutU32(out, value.type);
        PutU32(out, static_cast<uint32_t>(value.data.size()));
        out.insert(out.end(), value.data.begin(), value.data.end());
    }
    PutU32(out, static_cast<uint32_t>(key.subkeys.size()));
    for (const auto& subkey : key.subkeys)
        PutKey(out, *subkey);
}

// Reads the body with every length checked against what is left.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}

    bool U16(uint16_t& v)
    {
        if (!Need(2))
            return false;
        v = static_cast<uint16_t>(m_data[m_at] | m_data[m_at + 1] << 8);
        m_at += 2;
        return true;
    }

    bool U32(uint32_t& v)
    {
        if (!Need(4))
            return false;
        v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | m_data[m_at + i];
        m_at += 4;
        return true;
    }

    // Hands out a pointer into the data, not a copy, so it lasts only as long as the caller's
    // buffer.
    bool Bytes(size_t n, const uint8_t*& p)
    {
        if (!Need(n))
            return false;
        p = m_data + m_at;
        m_at += n;
        return true;
    }

    bool Name(size_t limit, std::string& name)
    {
        uint16_t length = 0;
        const uint8_t* p = nullptr;
        if (!U16(length))
            return false;
        if (length > limit)
            return Fail("a name longer than the system allows");
        if (!Bytes(length, p))
            return false;
        name.assign(reinterpret_cast<const char*>(p), length);
        // The limit also tells key names from value names. If kMaxKeyName and kMaxValueName were
        // equal, value names with a backslash would be refused too.
        if (name.find('\0') != std::string::npos ||
            (limit == RegistryFile::kMaxKeyName && name.find('\\') != std::string::npos))
            return Fail("a name with a NUL or a backslash");
        return true;
    }

    bool Key(RegistryKey& key, int depth)
    {
        // The roots are read at depth 0. The bound limits the recursion, so deeply nested data
        // can't use up the stack.
        if (depth > RegistryFile::kMaxDepth)
            return Fail("keys nested too deep");
        uint32_t count = 0;
        if (!Name(RegistryFile::kMaxKeyName, key.name) || !U32(count))
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            RegistryValue value;
            uint32_t size = 0;
            const uint8_t* p = nullptr;
            if (!Name(RegistryFile::kMaxValueName, value.name) || !U32(value.type) || !U32(size))
                return false;
            if (size > RegistryFile::kMaxValueData)
                return Fail("a value larger than the system allows");
            if (!Bytes(size, p))
                return false;
            if (key.FindValue(value.name))
                return Fail("a value named twice");
            value.data.assign(p, p + size);
            key.values.push_back(std::move(value));
        }
        if (!U32(count))
            return false;
        for (uint32_t i = 0; i < count; ++i) {
            auto subkey = std::make_unique<RegistryKey>();
            // Read on its own first, so that its name can be compared with the siblings already
            // placed; AddSubkey then makes the real entry and the contents are moved into it.
            if (!Key(*subkey, depth + 1))
                return false;
            if (subkey->name.empty() || key.FindSubkey(subkey->name))
                return Fail("a subkey without a name or named twice");
            bool created = false;
            RegistryKey* placed = key.AddSubkey(subkey->name, created);
            placed->values = std::move(subkey->values);
            placed->subkeys = std::move(subkey->subkeys);
        }
        return true;
    }

    bool AtEnd() const { return m_at == m_size; }
    size_t Offset() const { return m_at; }
    const std::string& Problem() const { return m_problem; }

private:
    bool Need(size_t n)
    {
        // Subtracting can't wrap, because m_at never passes m_size, whereas m_at + n could for a
        // huge n.
        if (m_size - m_at < n)
            return Fail("the data ends early");
        return true;
    }

    bool Fail(const char* what)
    {
        // The offset is where reading stopped: for a name with a NUL it lies behind the name, for
        // one too long just behind its length.
        if (m_problem.empty())
            m_problem = std::string(what) + " at body offset " + std::to_string(m_at);
        return false;
    }

    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
    std::string m_problem;
};

uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

uint32_t Crc32(const uint8_t* data, size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The subtraction gives a mask of all ones when the low bit is set and zero otherwise, so
        // the polynomial is applied without a branch. The result is the common CRC-32, which gives
        // 0xCBF43926 for the text "123456789".
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

std::vector<uint8_t> RegistryFile::Encode(const RegistryTree& tree)
{
    // The body comes first because the header holds its size and checksum.
    std::vector<uint8_t> body;
    for (const RegistryKey& root : tree.roots)
        PutKey(body, root);
    std::vector<uint8_t> out(kMagic, kMagic + sizeof kMagic);
    PutU32(out, static_cast<uint32_t>(body.size()));
    PutU32(out, Crc32(body.data(), body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

bool RegistryFile::Decode(const std::vector<uint8_t>& bytes, RegistryTree& tree, std::string& problem)
{
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        problem = "not a registry file (no QXREGV01 header)";
        return false;
    }
    uint32_t length = ReadU32(bytes.data() + 8);
    // Must come before the checksum, which reads `length` bytes: a 20 byte file has to say 4.
    if (bytes.size() - kHeaderSize != length) {
        problem = "the body holds " + std::to_string(bytes.size() - kHeaderSize) + " bytes, the header says " +
                  std::to_string(length);
        return false;
    }
    const uint8_t* body = bytes.data() + kHeaderSize;
    if (Crc32(body, length) != ReadU32(bytes.data() + 12)) {
        problem = "the body's checksum does not match";
        return false;
    }
    Reader reader(body, length);
    // Decoded into a tree of its own, so `tree` stays as it was when the data turns out bad.
    RegistryTree read;
    for (RegistryKey& root : read.roots) {
        if (!reader.Key(root, 0)) {
            problem = reader.Problem();
            return false;
        }
    }
    if (!reader.AtEnd()) {
        problem = "extra bytes after the last root at body offset " + std::to_string(reader.Offset());
        return false;
    }
    for (int i = 0; i < kRegistryRootCount; ++i) {
        // The names the file holds for the roots are dropped; a root is known by its position.
        tree.roots[i].name.clear();
        tree.roots[i].values = std::move(read.roots[i].values);
        tree.roots[i].subkeys = std::move(read.roots[i].subkeys);
    }
    return true;
}

}  // namespace qxsys
