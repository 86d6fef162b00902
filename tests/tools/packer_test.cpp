/*
 * Packs text descriptions into resource containers and reads the results back through the
 * framework's container class. The fixture gives each test a temporary folder, and its Pack helper
 * runs the two steps in order, parsing and then building, and keeps the error text of the step
 * that ran last. One shared description with every record kind feeds the tests of plain and
 * indexed output, of dumping and of including. The last two tests leave that path: one runs the
 * packer as a command, the other opens a container embedded in the test program.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "framework/base/BlobCodec.h"
#include "framework/container/ResourceContainer.h"
#include "platform/win32.h"
#include "tools/packer/ContainerPacker.h"
#include "tools/packer/PackDescription.h"

namespace {

class Packer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/qx-packer-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string PathOf(const std::string& name) const { return m_folder + "/" + name; }
    void Write(const std::string& name, const std::string& text) const
    {
        std::ofstream(PathOf(name), std::ios::binary) << text;
    }
    // A file that cannot be opened reads as an empty string, so a missing output shows up as a
    // failed comparison.
    std::string Read(const std::string& name) const
    {
        std::ifstream in(PathOf(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Parses `description` (written beside the test's files) and builds it.
    bool Pack(const std::string& description, const std::string& output, bool indexed)
    {
        // The description lies in the same folder as the data files because names such as
        // file:art.bin are looked up beside it. Each call overwrites the one before.
        Write("description.txt", description);
        PackDescription parsed;
        // A parse error ends the call before any container is built.
        if (!parsed.ParseFile(PathOf("description.txt"))) {
            m_error = parsed.Error();
            return false;
        }
        ContainerPacker packer;
        bool ok = packer.Build(parsed, PathOf(output), indexed);
        m_error = packer.Error();
        return ok;
    }

    std::string m_folder;
    // Set by a failed parse and by every build; after a successful parse it holds the builder's
    // text, whatever the result.
    std::string m_error;
};

// Twelve records, whose paths imply eight more folders: UI, Flags, Offsets, Windows Positions, its
// Main, Values, Product and Art. That makes the 20 records the listing test expects. Tests that
// use this text must first write text.txt and art.bin.
const char kEveryKind[] =
    "# every kind of record\n"
    "folder UI>Buttons\n"
    "byte   Flags>Shadow = 255\n"
    "short  Offsets>X = -5\n"
    "int    Windows Positions>Main>Left = 120\n"
    "int    Bits = 0xFFFFFFFE\n"
    "double Values>Gamma = 2.2\n"
    "string Product>Name = \"Tarnell \\\"Q\\\"\\x21\"\n"
    "string Product>Text = file:text.txt\n"
    "blob   Art>Raw = file:art.bin\n"
    "blob   Art>Packed = zfile:art.bin\n"
    "blob   Art>Hex = hex:00 11 aA\n"
    "blob   \"Odd = name\" = \"bytes\"\n";

}  // namespace

TEST_F(Packer, BuildsEveryKindOfRecord)
{
    Write("text.txt", "line one\nline two\n");
    std::string art(3000, 'a');
    // A NUL inside the data shows that blobs are carried by length and not cut like C strings.
    art[7] = '\0';
    Write("art.bin", art);
    ASSERT_TRUE(Pack(kEveryKind, "out.qxs4", false)) << m_error;

    ResourceContainer c;
    ASSERT_TRUE(c.VerifyFile(PathOf("out.qxs4").c_str()));
    ASSERT_TRUE(c.Open(PathOf("out.qxs4").c_str(), kReadOnly));
    EXPECT_FALSE(c.IsIndexed());
    uint8_t flag = 0;
    int16_t x = 0;
    int32_t left = 0, bits = 0;
    double gamma = 0;
    String name, text;
    EXPECT_TRUE(c.GetByte("Flags>Shadow", flag));
    EXPECT_TRUE(c.GetShort("Offsets>X", x));
    EXPECT_TRUE(c.GetInt("Windows Positions>Main>Left", left));
    EXPECT_TRUE(c.GetInt("Bits", bits));
    EXPECT_TRUE(c.GetDouble("Values>Gamma", gamma));
    EXPECT_TRUE(c.GetString("Product>Name", name));
    EXPECT_TRUE(c.GetString("Product>Text", text));
    EXPECT_EQ(flag, 255);
    EXPECT_EQ(x, -5);
    EXPECT_EQ(left, 120);
    // 0xFFFFFFFE does not fit a signed 32-bit integer as a positive number; it is taken as the bit
    // pattern, which reads back as -2.
    EXPECT_EQ(bits, -2);
    EXPECT_EQ(gamma, 2.2);
    // The escapes are resolved at parse time: \" gives a quote and \x21 gives the exclamation
    // mark.
    EXPECT_STREQ(name.CStr(), "Tarnell \"Q\"!");
    EXPECT_STREQ(text.CStr(), "line one\nline two\n");
    EXPECT_EQ(c.GetType("UI>Buttons"), kFolder);
    // No line of the description declares this folder; it exists because the path of Left runs
    // through it.
    EXPECT_EQ(c.GetType("Windows Positions>Main"), kFolder);

    MemoryBuffer raw, packed, hex, odd;
    ASSERT_TRUE(c.GetBlob("Art>Raw", raw));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(raw.GetData()), raw.GetSize()), art);
    // For zfile: the container returns the bytes as stored, still compressed, so the reader has to
    // run the codec itself. 3000 nearly equal bytes shrink to fewer than 100.
    ASSERT_TRUE(c.GetBlob("Art>Packed", packed));
    EXPECT_LT(packed.GetSize(), 100u);
    BlobCodec codec;
    MemoryBuffer unpacked;
    codec.SetMode(kBlobDecompress);
    codec.SetInputBuffer(packed);
    codec.SetOutput(&unpacked);
    ASSERT_TRUE(codec.Process());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(unpacked.GetData()), unpacked.GetSize()), art);
    ASSERT_TRUE(c.GetBlob("Art>Hex", hex));
    // The explicit length 3 is needed, since the expected bytes begin with a NUL and would
    // otherwise make an empty string.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(hex.GetData()), hex.GetSize()), std::string("\x00\x11\xaa", 3));
    ASSERT_TRUE(c.GetBlob("Odd = name", odd));
    // Quoted text in a blob is stored without a terminating NUL: five letters, five bytes.
    EXPECT_EQ(odd.GetSize(), 5u);
}

TEST_F(Packer, IndexedFormHoldsTheSameRecords)
{
    Write("text.txt", "t");
    Write("art.bin", "art");
    ASSERT_TRUE(Pack(kEveryKind, "plain.qxs4", false)) << m_error;
    ASSERT_TRUE(Pack(kEveryKind, "indexed.qxs4", true)) << m_error;
    // The build must leave no file with the suffix .plain beside the indexed output.
    EXPECT_FALSE(std::filesystem::exists(PathOf("indexed.qxs4.plain")));

    ResourceContainer c;
    ASSERT_TRUE(c.VerifyFile(PathOf("indexed.qxs4").c_str()));
    ASSERT_TRUE(c.Open(PathOf("indexed.qxs4").c_str(), kReadOnly));
    EXPECT_TRUE(c.IsIndexed());
    ContainerPacker packer;
    std::string plainDump, indexedDump, listing;
    ASSERT_TRUE(packer.Dump(PathOf("plain.qxs4"), plainDump));
    ASSERT_TRUE(packer.Dump(PathOf("indexed.qxs4"), indexedDump));
    // A dump depends only on the records, so both forms of the container must give the same text.
    EXPECT_EQ(indexedDump, plainDump);
    ASSERT_TRUE(packer.List(PathOf("indexed.qxs4"), listing));
    EXPECT_EQ(listing.rfind("# indexed, 20 records, 20 paths\n", 0), 0u) << listing;
    EXPECT_NE(listing.find("Windows Positions>Main>Left\n"), std::string::npos);
}

TEST_F(Packer, DumpReadsBackAsTheSameContainer)
{
    // Quote, backslash, tab and a two-byte UTF-8 character are those a dump has to write in a form
    // that the parser turns back into the same text.
    Write("text.txt", "quote \" and \\ and \t tab and \xC3\xA9");
    Write("art.bin", std::string("\x00\xff\x10", 3));
    ASSERT_TRUE(Pack(kEveryKind, "first.qxs4", false)) << m_error;
    ContainerPacker packer;
    std::string first, second;
    ASSERT_TRUE(packer.Dump(PathOf("first.qxs4"), first));
    // The dump of the first container is itself used as a description. Comparing the two dumps
    // then catches any value that changes on the way through.
    ASSERT_TRUE(Pack(first, "second.qxs4", false)) << m_error << "\n" << first;
    ASSERT_TRUE(packer.Dump(PathOf("second.qxs4"), second));
    EXPECT_EQ(second, first);
}

TEST_F(Packer, IncludeTakesAnotherContainersRecordsAndSizeCountsAFile)
{
    Write("text.txt", "quote \" and \\ and \t tab and \xC3\xA9");
    Write("art.bin", std::string("\x00\xff\x10", 3));
    // The inner container is indexed and the outer one plain, so including also has to work across
    // the two forms.
    ASSERT_TRUE(Pack(kEveryKind, "inner.qxs4", true)) << m_error;
    ASSERT_TRUE(Pack("include file:inner.qxs4\nint Payload>size_01 = size:art.bin\n", "outer.qxs4", false)) << m_error;
    ContainerPacker packer;
    std::string inner, outer;
    ASSERT_TRUE(packer.Dump(PathOf("inner.qxs4"), inner));
    ASSERT_TRUE(packer.Dump(PathOf("outer.qxs4"), outer));
    // size: gives the length of a file as the value, here 3 for the three bytes of art.bin. The
    // dump also lists the Payload folder that the path implies.
    const std::string added = "folder Payload\nint Payload>size_01 = 3\n";
    const size_t at = outer.find(added);
    ASSERT_NE(at, std::string::npos) << outer;
    // With the added lines cut out, what is left must equal the inner dump, order included.
    EXPECT_EQ(outer.erase(at, added.size()), inner);

    // art.bin exists but is no container, which is why its message speaks of opening it. A clash
    // with an included record is blamed on the include line, even though the other record was
    // written first.
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"include inner.qxs4\n", "line 1: include takes file:CONTAINER"},
        {"include file:art.bin\n", "line 1: cannot open the container art.bin"},
        {"int UI = 1\ninclude file:inner.qxs4\n", "line 2: \"UI\" is given twice"},
        {"int A = size:missing.bin\n", "line 1: cannot read missing.bin"},
    };
    for (const auto& c : cases) {
        Write("d.txt", c.text);
        PackDescription parsed;
        EXPECT_FALSE(parsed.ParseFile(PathOf("d.txt"))) << c.text;
        EXPECT_EQ(parsed.Error().rfind(c.error, 0), 0u) << c.text << " -> " << parsed.Error();
    }
}

TEST_F(Packer, DescriptionErrorsNameTheirLine)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // The number cases lie outside the range of their type, such as 256 for a byte, or leave
    // something unread, such as the x in 12x. Only the start of each message is compared.
    const Case cases[] = {
        {"folder A\nnumber A>B = 1\n", "line 2: unknown record type \"number\""},
        {"byte A = 256\n", "line 1: a byte is 0 to 255"},
        {"short A = 40000\n", "line 1: a short is -32768 to 32767"},
        {"int A = 12x\n", "line 1: not a 32-bit integer"},
        {"double A = nan\n", "line 1: not a number"},
        {"int A\n", "line 1: '= value' is needed"},
        {"folder A = 1\n", "line 1: a folder takes no value"},
        {"string A = \"open\n", "line 1: unterminated quote"},
        {"string A = \"a\\x00b\"\n", "line 1: a string cannot hold a NUL byte"},
        {"blob A = file:missing.bin\n", "line 1: cannot read missing.bin"},
        {"blob A = hex:123\n", "line 1: hex: gives a blob's bytes as pairs of hex digits"},
        {"string A = zfile:x\n", "line 1"},
        {"int A = 1\nint A = 2\n", "line 2: \"A\" is given twice"},
    };
    for (const Case& c : cases) {
        Write("d.txt", c.text);
        PackDescription parsed;
        EXPECT_FALSE(parsed.ParseFile(PathOf("d.txt"))) << c.text;
        EXPECT_EQ(parsed.Error().rfind(c.error, 0), 0u) << c.text << " -> " << parsed.Error();
    }
    // A value below a record that is not a folder cannot be stored.
    EXPECT_FALSE(Pack("int A = 1\nint A>B = 2\n", "bad.qxs4", false));
    // The message has to carry the line of the description as well as the container's code, so
    // that the author of a description can find the record.
    EXPECT_EQ(m_error.rfind("line 2: cannot store \"A>B\" (code 117)", 0), 0u) << m_error;
}

TEST_F(Packer, CommandBuildsListsAndVerifies)
{
    Write("d.txt", "int A>B = 5\n");
    std::string packer = QX_PACKER;
    // Both output streams go to out.txt, which each run overwrites; a test has to read it before
    // the next call.
    auto run = [&](const std::string& arguments) {
        return std::system((packer + " " + arguments + " > " + PathOf("out.txt") + " 2>&1").c_str());
    };
    ASSERT_EQ(run("build " + PathOf("d.txt") + " -o " + PathOf("c.qxs4") + " --depfile " + PathOf("c.d")), 0);
    // The dependency file is a single make rule: the container, a colon and the description it was
    // built from.
    EXPECT_EQ(Read("c.d"), PathOf("c.qxs4") + ": " + PathOf("d.txt") + "\n");
    EXPECT_EQ(run("verify " + PathOf("c.qxs4")), 0);
    EXPECT_EQ(run("dump " + PathOf("c.qxs4")), 0);
    EXPECT_EQ(Read("out.txt"), "folder A\nint A>B = 5\n");

    std::string damaged = Read("c.qxs4");
    // Flipping one bit of one byte is enough to make the digest differ.
    damaged[50] ^= 1;
    Write("c.qxs4", damaged);
    EXPECT_NE(run("verify " + PathOf("c.qxs4")), 0);
    EXPECT_NE(Read("out.txt").find("digest check failed (code 112)"), std::string::npos);
    EXPECT_NE(run("frobnicate x"), 0);
}

TEST(PackedAtBuildTime, ContainerOpensFromTheModuleResource)
{
    // A null module means the running program itself, whose resources the build filled with a
    // packed container.
    HRSRC found = FindResourceA(nullptr, "QXS4", "qxs4");
    ASSERT_NE(found, nullptr);
    const void* data = LockResource(LoadResource(nullptr, found));
    DWORD size = SizeofResource(nullptr, found);
    ResourceContainer c;
    // The digest is checked on the resource's bytes in place, before the container is opened from
    // the same memory.
    ASSERT_TRUE(c.VerifyDigest(data, size));
    ASSERT_TRUE(c.OpenFromMemory(data, size));
    String name, readMe;
    int32_t left = 0;
    EXPECT_TRUE(c.GetString("Product>Name", name));
    EXPECT_STREQ(name.CStr(), "Tarnell Quendle 2.0");
    EXPECT_TRUE(c.GetString("Product>ReadMe", readMe));
    EXPECT_STREQ(readMe.CStr(), "Read me first.\nSecond line.\n");
    EXPECT_TRUE(c.GetInt("Windows Positions>Main>Left", left));
    EXPECT_EQ(left, 120);
}
