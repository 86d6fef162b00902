// Parameter blobs in the host's scripting descriptor.
#include "BridgeFixture.h"

#include <unistd.h>

#include <cstring>
#include <random>
#include <vector>

#include "framework/host/ScriptedParams.h"

namespace {

using ScriptParams = BridgeFixture;

// Sparse data that compresses well: each seventh byte holds the low eight bits of its index, the
// others are zero. Index 259, for example, gives 3.
std::vector<uint8_t> Block596()
{
    std::vector<uint8_t> block(596);
    for (size_t i = 0; i < block.size(); ++i) {
        block[i] = static_cast<uint8_t>(i % 7 == 0 ? i : 0);
    }
    return block;
}

// Bytes that zlib cannot shrink, sized so that the compressed blob is
// exactly 3250 bytes.
std::vector<uint8_t> IncompressibleFor3250()
{
    // The compressed length is not known before encoding, so sizes are tried until one fills the
    // pieces exactly.
    for (uint32_t size = 3150; size < 3300; ++size) {
        std::vector<uint8_t> data(size);
        // Seeded afresh for each size, so a candidate is the previous one plus one byte and the
        // search ends at the same size on every run with the same zlib.
        std::mt19937 again(7);
        for (uint8_t& byte : data) {
            byte = static_cast<uint8_t>(again());
        }
        ScriptedParams encoded;
        // A full piece has 251 characters: one letter and 250 hex digits, which carry 125 bytes.
        // Twenty-six full pieces carry 26 x 125 = 3250 bytes, so the last piece must be full as
        // well; its first byte is its length.
        if (encoded.Encode(data.data(), size) && encoded.GetPieceCount() == 26) {
            uint8_t last[256];
            encoded.GetPiece(25, last);
            if (last[0] == 251) {
                return data;
            }
        }
    }
    // No size fitted. The caller checks for the empty vector before using it.
    return {};
}

TEST_F(ScriptParams, BlockIsWrittenUnderKeysFromQxeaAndReadBack)
{
    const std::vector<uint8_t> block = Block596();
    // An ASSERT inside the lambda returns from the lambda alone, so the result of RunStart is
    // checked separately.
    ASSERT_EQ(RunStart([&](HostBridge& b) { ASSERT_TRUE(b.WriteScriptParams(block.data(), 596)); }), 0);
    DescriptorParameters& params = host.Descriptor();
    EXPECT_EQ(params.recordInfo, kRecordDialogOptional);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(host.Handles().Bytes(params.descriptor, bytes));
    ScriptDescriptor written;
    ASSERT_TRUE(written.Parse(bytes));
    ASSERT_GE(written.items.size(), 1u);
    // The exact count depends on how well zlib packs the block. Three pieces leave room for 375
    // compressed bytes.
    ASSERT_LE(written.items.size(), 3u);
    for (size_t i = 0; i < written.items.size(); ++i) {
        // The last character of the code is its low byte, so adding 1 to 'qxea' gives 'qxeb'. The
        // text repeats the position as a leading letter, A for the first piece.
        EXPECT_EQ(written.items[i].key, FourCharCode("qxea") + i);
        EXPECT_EQ(written.items[i].type, kDescTypeText);
        EXPECT_EQ(written.items[i].value[0], 'A' + i);
    }

    params.playInfo = kPlayDialogDisplay;
    RunStart([&](HostBridge& b) {
        MemoryBuffer blob;
        // Starts as the opposite of the expected answer, so a flag left untouched would fail the
        // test.
        bool show = false;
        ASSERT_TRUE(b.ReadScriptParams(&blob, show));
        EXPECT_TRUE(show);
        ASSERT_EQ(blob.GetSize(), 596u);
        EXPECT_EQ(std::memcmp(blob.GetData(), block.data(), 596), 0);
    });
    EXPECT_EQ(params.descriptor, nullptr) << "reading disposes the descriptor";
}

TEST_F(ScriptParams, LargestBlobFillsAll26KeysAndPiecesMayComeInAnyOrder)
{
    const std::vector<uint8_t> data = IncompressibleFor3250();
    ASSERT_FALSE(data.empty());
    RunStart([&](HostBridge& b) { ASSERT_TRUE(b.WriteScriptParams(data.data(), static_cast<uint32_t>(data.size()))); });
    DescriptorParameters& params = host.Descriptor();
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(host.Handles().Bytes(params.descriptor, bytes));
    ScriptDescriptor written;
    ASSERT_TRUE(written.Parse(bytes));
    ASSERT_EQ(written.items.size(), 26u);
    EXPECT_EQ(written.items.back().key, FourCharCode("qxez"));
    for (const DescriptorItem& item : written.items) {
        EXPECT_EQ(item.value.size(), 251u);
    }
    // Shuffle the pieces and give them other keys: the letters decide.
    std::mt19937 random(3);
    std::shuffle(written.items.begin(), written.items.end(), random);
    for (DescriptorItem& item : written.items) {
        item.key = FourCharCode("zzzz");
    }
    // The old handle is released before its field is overwritten; afterwards nothing would refer
    // to it.
    host.Handles().Dispose(params.descriptor);
    const std::vector<uint8_t> shuffled = written.Serialize();
    params.descriptor = host.Handles().NewFromBytes(shuffled.data(), shuffled.size());
    params.playInfo = kPlayDialogSilent;
    RunStart([&](HostBridge& b) {
        MemoryBuffer blob;
        bool show = true;
        ASSERT_TRUE(b.ReadScriptParams(&blob, show));
        EXPECT_FALSE(show);
        ASSERT_EQ(blob.GetSize(), data.size());
        EXPECT_EQ(std::memcmp(blob.GetData(), data.data(), data.size()), 0);
    });
    // One byte more does not fit.
    std::vector<uint8_t> larger = data;
    // The blob already fills 26 pieces, and a 27th would have no letter left after Z.
    larger.push_back(0x5A);
    RunStart(
        [&](HostBridge& b) { EXPECT_FALSE(b.WriteScriptParams(larger.data(), static_cast<uint32_t>(larger.size()))); });
}

// Replaces the descriptor with the given pieces (key 'qxea' + i).
void PutPieces(FilterHost& host, const std::vector<std::string>& pieces)
{
    ScriptDescriptor descriptor;
    for (size_t i = 0; i < pieces.size(); ++i) {
        DescriptorItem item;
        item.key = FourCharCode("qxea") + static_cast<uint32_t>(i);
        item.type = kDescTypeText;
        // Stored as given, letter included and unchecked, so that callers can build broken sets.
        item.value.assign(pieces[i].begin(), pieces[i].end());
        descriptor.items.push_back(item);
    }
    DescriptorParameters& params = host.Descriptor();
    host.Handles().Dispose(params.descriptor);
    const std::vector<uint8_t> bytes = descriptor.Serialize();
    params.descriptor = host.Handles().NewFromBytes(bytes.data(), bytes.size());
}

TEST_F(ScriptParams, DamagedDescriptorsAreRejected)
{
    const std::vector<uint8_t> block = Block596();
    ScriptedParams encoded;
    ASSERT_TRUE(encoded.Encode(block.data(), 596));
    uint8_t piece[256];
    encoded.GetPiece(0, piece);
    // The first byte of the piece is the length of the text after it. Dropping the letter as well
    // leaves the bare hex digits, from which the cases build their own pieces.
    const std::string good(reinterpret_cast<char*>(piece + 1), piece[0]);
    const std::string hex = good.substr(1);

    struct Case {
        const char* what;
        std::vector<std::string> pieces;
    };
    // Each case breaks one rule of the format. An odd length leaves a digit without its partner,
    // and hex digits must be upper case. The cut piece is well formed, with 40 digits for 20
    // bytes, but the blob in it is incomplete.
    const Case cases[] = {
        {"no pieces", {}},
        {"odd length", {"A" + hex.substr(0, hex.size() - 1)}},
        {"lower-case digit", {"A" + hex.substr(0, 4) + "a" + hex.substr(5)}},
        {"not a letter first", {"1" + hex}},
        {"missing first piece", {"B" + hex}},
        {"cut short", {"A" + hex.substr(0, 40)}},
    };
    for (const Case& c : cases) {
        // The session is opened before PutPieces, because the pieces must be in the descriptor by
        // the time the start handler reads them.
        EXPECT_TRUE(host.BeginSession());
        PutPieces(host, c.pieces);
        RunStart([&](HostBridge& b) {
            MemoryBuffer blob;
            bool show = false;
            EXPECT_FALSE(b.ReadScriptParams(&blob, show)) << c.what;
        });
        // A rejected descriptor is disposed of just like one that was read successfully.
        EXPECT_EQ(host.Descriptor().descriptor, nullptr) << c.what;
        EXPECT_TRUE(host.EndSession(false));
    }
}

TEST_F(ScriptParams, HostsWithoutDescriptorsOrHandles)
{
    const std::vector<uint8_t> block = Block596();
    host.settings.descriptorProcs = false;
    RunStart([&](HostBridge& b) {
        EXPECT_FALSE(b.WriteScriptParams(block.data(), 596));
        MemoryBuffer blob;
        bool show = false;
        EXPECT_FALSE(b.ReadScriptParams(&blob, show));
    });
    EXPECT_TRUE(host.EndSession(false));
    // Descriptors are available again, so the missing handle procedures alone must make the write
    // fail.
    host.settings.descriptorProcs = true;
    host.settings.handleProcs = false;
    RunStart([&](HostBridge& b) {
        EXPECT_FALSE(b.WriteScriptParams(block.data(), 596));
        EXPECT_FALSE(b.WriteScriptParams(nullptr, 596));
    });
}

TEST_F(ScriptParams, DescriptorFileCarriesParametersBetweenRuns)
{
    // The process id keeps test runs in parallel from sharing a file, and the removal below clears
    // one left behind by an earlier process with the same id.
    const std::string path = ::testing::TempDir() + "bridge_script_" + std::to_string(getpid()) + ".txt";
    std::remove(path.c_str());
    host.settings.scriptFile = path;
    const std::vector<uint8_t> block = Block596();
    ASSERT_EQ(RunStart([&](HostBridge& b) {
                  ASSERT_TRUE(b.WriteScriptParams(block.data(), 596));
                  // Set by hand because WriteScriptParams leaves recordInfo as optional; a
                  // required value read back later must therefore have come through the file.
                  b.GetFilterRecord()->descriptorParameters->recordInfo = kRecordDialogRequired;
              }),
              0);
    // Ended with true here, unlike the other tests, since the parameters have to outlive the
    // session.
    ASSERT_TRUE(host.EndSession(true)) << host.LastError();

    // The dialog flag of the second run comes from this setting and not from the recordInfo stored
    // in the file.
    host.settings.playInfo = kPlayDialogDisplay;
    RunStart([&](HostBridge& b) {
        MemoryBuffer blob;
        bool show = false;
        ASSERT_TRUE(b.ReadScriptParams(&blob, show));
        EXPECT_TRUE(show);
        EXPECT_EQ(blob.GetSize(), 596u);
    });
    // Loading the file directly shows that the second run has left it in place with its recordInfo
    // intact.
    ScriptDescriptor stored;
    std::string error;
    ASSERT_TRUE(stored.Load(path, error)) << error;
    EXPECT_EQ(stored.recordInfo, kRecordDialogRequired);
    std::remove(path.c_str());
}

}  // namespace
