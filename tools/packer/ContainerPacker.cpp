/*
 * Converts between a textual pack description and a resource container file. Build stores the
 * description's entries through ResourceContainer and, if asked, has ContainerIndexer turn the
 * plain file into an indexed one. Dump goes the other way and writes description lines, List
 * prints a table of the records, and Verify checks the digest and then uses Dump to read the
 * values. Methods return false on failure with the reason in m_error. Paths separate their folders
 * with '>'.
 */
#include "tools/packer/ContainerPacker.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "framework/container/ContainerIndexer.h"
#include "framework/container/ResourceContainer.h"

namespace {

// Dump starts its lines with these words, so they are part of the description format and not just
// labels for List.
const char* TypeName(uint8_t type)
{
    switch (type) {
    case kFolder: return "folder";
    case kByte: return "byte";
    case kShort: return "short";
    case kInt: return "int";
    case kString: return "string";
    case kBlob: return "blob";
    case kDouble: return "double";
    default: return "unknown";
    }
}

std::string Quote(const std::string& text)
{
    std::string out = "\"";
    // The bytes are taken as unsigned: a signed 0xE9 would be negative, pass for a control
    // character and print as \xffffffe9, cut off by the buffer. This way it gives \xe9, which with
    // the closing zero fills the five bytes exactly.
    for (unsigned char c : text) {
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        default:
            if (c < 32 || c >= 127) {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02x", c);
                out += hex;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out + "\"";
}

// A path as the description writes it: quoted when it would not read back.
std::string PathText(const std::string& path)
{
    // The test for an empty path stands first because path[0] and back() need a character. Spaces
    // inside a path are fine, but at either end they force quotes, as do '=', quotes, backslashes
    // and line breaks.
    bool plain = !path.empty() && path.find_first_of("=\"\\") == std::string::npos && path[0] != ' ' &&
                 path.back() != ' ' && path.find_first_of("\t\r\n") == std::string::npos;
    return plain ? path : Quote(path);
}

std::string Hex(const uint8_t* data, uint32_t size)
{
    std::string out;
    char pair[3];
    for (uint32_t i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", data[i]);
        out += pair;
    }
    return out;
}

// Folders the description did not name are made before their records.
bool EnsureParents(ResourceContainer& container, const std::string& path)
{
    // For "a>b>c" this looks at "a" and then "a>b", but not at the full path, which Store creates.
    // The outermost folder comes first so that a parent exists before its child.
    for (size_t at = path.find('>'); at != std::string::npos; at = path.find('>', at + 1)) {
        String parent(path.substr(0, at).c_str());
        if (container.GetType(parent) == kNoRecord && !container.CreateFolder(parent))
            return false;
    }
    return true;
}

bool Store(ResourceContainer& c, const PackDescription::Entry& e)
{
    String path(e.path.c_str());
    switch (e.type) {
    case kFolder: return c.CreateFolder(path);
    case kByte: return c.SetByte(path, static_cast<uint8_t>(e.integer));
    case kShort: return c.SetShort(path, static_cast<int16_t>(e.integer));
    // Going through uint32_t keeps the low 32 bits, so 4294967295 is stored as -1, the same bit
    // pattern.
    case kInt: return c.SetInt(path, static_cast<int32_t>(static_cast<uint32_t>(e.integer)));
    case kDouble: return c.SetDouble(path, e.number);
    case kString: {
        std::string text(e.bytes.begin(), e.bytes.end());
        // The length is passed along because the text may contain zero bytes, at which a plain C
        // string would end.
        return c.SetString(path, String(text.c_str(), static_cast<uint32_t>(text.size())));
    }
    default: return c.SetBlob(path, e.bytes.data(), static_cast<uint32_t>(e.bytes.size()));
    }
}

}  // namespace

// Always returns false so that a caller can record the message and leave in one statement.
bool ContainerPacker::Fail(const std::string& message)
{
    m_error = message;
    return false;
}

// For an indexed container the records first go into a plain file beside the target, named with
// ".plain" added, which the indexer then reads. Otherwise the target itself is that plain file.
bool ContainerPacker::Build(const PackDescription& description, const std::string& output, bool indexed)
{
    std::string plainPath = indexed ? output + ".plain" : output;
    ResourceContainer container;
    if (!container.Open(plainPath.c_str(), kCreate))
        return Fail("cannot create " + plainPath + " (code " + std::to_string(container.GetError()) + ")");
    for (const PackDescription::Entry& entry : description.Entries()) {
        if (!EnsureParents(container, entry.path) || !Store(container, entry))
            return Fail("line " + std::to_string(entry.line) + ": cannot store \"" + entry.path + "\" (code " +
                        std::to_string(container.GetError()) + ")");
    }
    // The container has to be closed before the indexer opens the same file by name, and a failure
    // to finish the file is reported here.
    if (!container.Close())
        return Fail("cannot write " + plainPath + " (code " + std::to_string(container.GetError()) + ")");
    if (!indexed)
        return true;
    ContainerIndexer indexer;
    // The result is kept so that the intermediate file is removed whether or not indexing worked.
    // The error code sits in the indexer, so it can still be read afterwards.
    bool ok = indexer.WriteFile(plainPath.c_str(), output.c_str());
    std::remove(plainPath.c_str());
    return ok ||
           Fail("cannot write the indexed form of " + output + " (code " + std::to_string(indexer.GetError()) + ")");
}

bool ContainerPacker::List(const std::string& path, std::string& out)
{
    ResourceContainer c;
    if (!c.Open(path.c_str(), kReadOnly))
        return Fail("cannot open " + path + " (code " + std::to_string(c.GetError()) + ")");
    out = std::string("# ") + (c.IsIndexed() ? "indexed" : "plain") + ", " + std::to_string(c.GetRecordCount()) +
          " records, " + std::to_string(c.GetPathCount()) + " paths\n";
    String name;
    uint32_t offset = 0;
    // The number of paths is not needed in advance: GetPathAt returns false past the last one and
    // ends the loop.
    for (uint32_t i = 0; c.GetPathAt(i, name, offset); ++i) {
        uint8_t type = c.GetType(name);
        std::string size;
        if (type == kString || type == kBlob) {
            void* slot = nullptr;
            uint32_t length = 0;
            // For strings and blobs the slot receives the length itself instead of an address, so
            // memcpy reads the slot's own first four bytes. If the type returned differs, the
            // length stays 0.
            if (c.GetValue(name, &slot) == type)
                std::memcpy(&length, &slot, sizeof length);
            size = std::to_string(length);
        }
        char line[64];
        // Folders and numbers have an empty size, which leaves the column blank. The name is
        // appended separately because its length has no bound that would fit the buffer.
        std::snprintf(line, sizeof line, "%-7s %8s @%-8u ", TypeName(type), size.c_str(), offset);
        out += line + std::string(name.CStr(), name.GetLength()) + "\n";
    }
    return true;
}

// Writes one description line per path, such as "short a>b = -5", or "folder a" without a value. A
// record that cannot be read, or has a type not handled here, fails the whole dump.
bool ContainerPacker::Dump(const std::string& path, std::string& out)
{
    ResourceContainer c;
    if (!c.Open(path.c_str(), kReadOnly))
        return Fail("cannot open " + path + " (code " + std::to_string(c.GetError()) + ")");
    // Records in creation order would need the ids; table order keeps every
    // parent before its children, which is all a build needs.
    out.clear();
    String name;
    uint32_t offset = 0;
    for (uint32_t i = 0; c.GetPathAt(i, name, offset); ++i) {
        std::string key = PathText(std::string(name.CStr(), name.GetLength()));
        uint8_t type = c.GetType(name);
        std::string value;
        bool ok = true;
        switch (type) {
        case kFolder: break;
        case kByte: {
            uint8_t v = 0;
            ok = c.GetByte(name, v);
            value = std::to_string(v);
            break;
        }
        case kShort: {
            int16_t v = 0;
            ok = c.GetShort(name, v);
            value = std::to_string(v);
            break;
        }
        case kInt: {
            int32_t v = 0;
            ok = c.GetInt(name, v);
            value = std::to_string(v);
            break;
        }
        case kDouble: {
            double v = 0;
            ok = c.GetDouble(name, v);
            char text[40];
            // Seventeen significant digits are enough to read back exactly the same double; 0.1
            // appears as 0.10000000000000001.
            std::snprintf(text, sizeof text, "%.17g", v);
            value = text;
            break;
        }
        case kString: {
            String v;
            ok = c.GetString(name, v);
            // String values are quoted even when plain, unlike keys, so spaces at their ends and
            // empty strings survive.
            value = Quote(std::string(v.CStr(), v.GetLength()));
            break;
        }
        case kBlob: {
            MemoryBuffer v;
            ok = c.GetBlob(name, v);
            value = "hex:" + Hex(v.GetData(), v.GetSize());
            break;
        }
        default: ok = false; break;
        }
        if (!ok)
            return Fail("cannot read \"" + key + "\" (code " + std::to_string(c.GetError()) + ")");
        out += std::string(TypeName(type)) + " " + key + (type == kFolder ? "" : " = " + value) + "\n";
    }
    return true;
}

// The digest is checked first, then the values are read one by one, and only after both does the
// container get opened for the summary line.
bool ContainerPacker::Verify(const std::string& path, std::string& out)
{
    ResourceContainer c;
    out.clear();
    if (!c.VerifyFile(path.c_str()))
        return Fail("digest check failed (code " + std::to_string(c.GetError()) + ")");
    std::string dump;
    // The text is thrown away; what counts is that the records could be read. Dump has already set
    // the message when it fails.
    if (!Dump(path, dump))
        return false;
    if (!c.Open(path.c_str(), kReadOnly))
        return Fail("cannot open " + path);
    out = std::string(c.IsIndexed() ? "indexed" : "plain") + " container, digest ok, " +
          std::to_string(c.GetPathCount()) + " paths read\n";
    return true;
}
