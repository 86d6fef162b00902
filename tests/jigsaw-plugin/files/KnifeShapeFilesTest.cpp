/*
 * Checks how knife shapes are saved and loaded in three forms: a resource container file, the
 * fixed-size 1.2 file, and keys under LastShape in a settings store. Helpers build a shape or the
 * raw bytes of a file, the fixture puts those bytes in a temporary folder and reads them back, and
 * the anchors are then compared. The readers answer bad input differently: KnifeShapeFile leaves
 * the caller's shape as it was, while LastShapeSettings::Load replaces it with the default one.
 * Both clamp finite values that are out of range and refuse NaN and infinity.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "FilesTestSupport.h"
#include "framework/base/ByteOrder.h"
#include "framework/base/File.h"
#include "framework/container/ResourceContainer.h"
#include "jigsaw-plugin/files/KnifeShapeFile.h"
#include "jigsaw-plugin/files/LastShapeSettings.h"
#include "platform/sys_control.h"

using namespace jigsaw_files_test;

namespace {

// The values stay inside the ranges the readers clamp to, so a round trip must return them
// unchanged. As i goes from 0 to 63 the first initializer runs over -3..3 and the second over
// 0..1. Anchor i depends on i alone, not on count, and anchors from count on are not set here.
KnifeShape FullShape(uint8_t count)
{
    KnifeShape shape;
    shape.count = count;
    for (uint32_t i = 0; i < count; ++i) {
        shape.points[i] = {-3.0 + 6.0 * i / 63.0, i / 63.0};
        // 7 and 64 share no factor, so i * 7 % 64 takes each value 0..63 once and S does not rise
        // in step with the points: i = 9 gives 63 and S = 2, i = 10 gives 6 and S about -1.62.
        shape.s[i] = -2.0 + 4.0 * ((i * 7) % 64) / 63.0;
    }
    return shape;
}

// Compares with no tolerance and leaves the selected flags out. The ASSERT ends only this helper,
// so the calling test carries on after a count mismatch.
void ExpectSameAnchors(const KnifeShape& a, const KnifeShape& b)
{
    ASSERT_EQ(a.count, b.count);
    for (uint32_t i = 0; i < a.count; ++i) {
        EXPECT_EQ(a.points[i].u, b.points[i].u) << i;
        EXPECT_EQ(a.points[i].h, b.points[i].h) << i;
        EXPECT_EQ(a.s[i], b.s[i]) << i;
    }
}

// Lays out the signature followed by six 32-bit little-endian fields. The signature must have at
// least kLegacySignatureSize characters, because memcpy takes that many without looking for a
// terminator.
Bytes LegacyFile(const char* signature, int32_t m, int32_t a, int32_t b, int32_t c, int32_t d, int32_t s)
{
    Bytes bytes(KnifeShapeFile::kLegacySize);
    std::memcpy(bytes.data(), signature, KnifeShapeFile::kLegacySignatureSize);
    const int32_t fields[6] = {m, a, b, c, d, s};
    for (int i = 0; i < 6; ++i) {
        // The cast keeps the two's complement bits of negative fields, so -500 is stored as
        // 0xFFFFFE0C.
        StoreLittleEndian32(bytes.data() + KnifeShapeFile::kLegacySignatureSize + 4 * i, uint32_t(fields[i]));
    }
    return bytes;
}

// Works on its own copy: a smaller size cuts the tail off, a larger one appends zero bytes.
Bytes Resized(Bytes bytes, size_t size)
{
    bytes.resize(size, 0);
    return bytes;
}

// A shape container with the given version, count and anchors (U, H, S).
Bytes ShapeContainer(const TempFolder& folder, const char* version, uint8_t nodes,
                     const std::vector<std::array<double, 3>>& anchors)
{
    // The count is written as given and not taken from anchors.size(), which lets a case claim 2
    // nodes while only one anchor is stored.
    return MakeContainer(folder, [&](ResourceContainer& c) {
        EXPECT_TRUE(c.SetString("Version", version));
        EXPECT_TRUE(c.SetByte("Nodes", nodes));
        for (size_t i = 0; i < anchors.size(); ++i) {
            String key;
            EXPECT_TRUE(c.SetDouble(key.Format("Node_U_%zu", i), anchors[i][0]));
            EXPECT_TRUE(c.SetDouble(key.Format("Node_H_%zu", i), anchors[i][1]));
            EXPECT_TRUE(c.SetDouble(key.Format("Node_S_%zu", i), anchors[i][2]));
        }
    });
}

class KnifeShapeFilesTest : public ::testing::Test {
protected:
    // AShortWriteFails sets a limit and does not undo it. TearDown runs even after an ASSERT has
    // ended the test body, so the limit cannot reach the next test.
    void TearDown() override { qx_sys_set_write_limit(-1); }

    // Sends the bytes through a real file, so that File and Read are both exercised. The open is
    // checked with EXPECT because gtest's ASSERT cannot be used in a function that returns a
    // value.
    KnifeShapeFile::ReadResult ReadFile(const Bytes& bytes, KnifeShape& shape)
    {
        WriteLinux(folder.LinuxPath("in.vxsh"), bytes);
        File file;
        EXPECT_TRUE(file.Open(String(folder.PathOf("in.vxsh").c_str()), kFileRead));
        return KnifeShapeFile::Read(file, shape);
    }

    // gtest builds a new fixture object for each test, so tests do not see each other's files.
    TempFolder folder;
};

}  // namespace

TEST_F(KnifeShapeFilesTest, ShapesRoundTripThroughFiles)
{
    // The order matters: the empty shape is written last, and the container check after the loop
    // expects to find its zero nodes in shape.vxsh.
    for (uint8_t count : {uint8_t(64), uint8_t(5), uint8_t(0)}) {
        const KnifeShape shape = FullShape(count);
        {
            File file;
            ASSERT_TRUE(file.Open(String(folder.PathOf("shape.vxsh").c_str()), kFileWriteUpdate));
            ASSERT_TRUE(KnifeShapeFile::Write(file, shape));
            // Write closes the file itself on success, so the caller need not do so before reading
            // it back.
            EXPECT_FALSE(file.IsOpen());
        }
        KnifeShape read;
        // Starting from the default shape means that anchors left over from before the read would
        // show up in the comparison.
        read.SetDefault();
        ASSERT_EQ(ReadFile(ReadLinux(folder.LinuxPath("shape.vxsh")), read), KnifeShapeFile::ReadResult::kOk);
        ExpectSameAnchors(read, shape);
        EXPECT_EQ(read.selected[0], 0);
    }

    // The records a reader of the format finds.
    ResourceContainer container;
    ASSERT_TRUE(container.Open(String(folder.PathOf("shape.vxsh").c_str()), kReadOnly));
    String version;
    // Starts at a value other than the expected 0, so a GetByte that stored nothing would be
    // noticed.
    uint8_t nodes = 99;
    EXPECT_TRUE(container.GetString("Version", version));
    EXPECT_STREQ(version.CStr(), "Tarnell Varnix Shape 2.0");
    EXPECT_TRUE(container.GetByte("Nodes", nodes));
    EXPECT_EQ(nodes, 0);
}

TEST_F(KnifeShapeFilesTest, ContainersAreCheckedAndTheirValuesHeldToRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        Bytes bytes;
        KnifeShapeFile::ReadResult result;
    };
    // Each refused container has one thing wrong. The 65-node case does hold all 65 anchors, so
    // only the count, one above the maximum of 64, can be the reason for refusing it.
    const Case cases[] = {
        {"version in other case", ShapeContainer(folder, "tarnell VARNIX shape 2.0", 1, {{0.5, 0.25, 0.5}}),
         KnifeShapeFile::ReadResult::kOk},
        {"other version", ShapeContainer(folder, "Tarnell Varnix Shape 1.9", 1, {{0.5, 0.25, 0.5}}),
         KnifeShapeFile::ReadResult::kUnknownFormat},
        {"65 nodes", ShapeContainer(folder, KnifeShapeFile::kVersion, 65, std::vector<std::array<double, 3>>(65)),
         KnifeShapeFile::ReadResult::kUnknownFormat},
        {"missing anchor", ShapeContainer(folder, KnifeShapeFile::kVersion, 2, {{0.5, 0.25, 0.5}}),
         KnifeShapeFile::ReadResult::kUnknownFormat},
        {"NaN", ShapeContainer(folder, KnifeShapeFile::kVersion, 1, {{nan, 0.0, 0.5}}),
         KnifeShapeFile::ReadResult::kUnknownFormat},
        {"infinity", ShapeContainer(folder, KnifeShapeFile::kVersion, 1, {{0.5, -inf, 0.5}}),
         KnifeShapeFile::ReadResult::kUnknownFormat},
        {"empty file", {}, KnifeShapeFile::ReadResult::kEmptyFile},
        {"53 bytes, no signature", LegacyFile("Tarnell Labs Varnix Shape 1.3", 100, 1, 1, 1, 1, 1),
         KnifeShapeFile::ReadResult::kUnknownFormat},
        // The 1.2 file is exactly 53 bytes: a byte short or over is no file of it.
        {"52 bytes, the 1.2 signature", Resized(LegacyFile(KnifeShapeFile::kLegacySignature, 100, 1, 1, 1, 1, 1), 52),
         KnifeShapeFile::ReadResult::kUnknownFormat},
        {"54 bytes, the 1.2 signature", Resized(LegacyFile(KnifeShapeFile::kLegacySignature, 100, 1, 1, 1, 1, 1), 54),
         KnifeShapeFile::ReadResult::kUnknownFormat},
    };
    for (const Case& c : cases) {
        KnifeShape shape = FullShape(3);
        // A refused read must leave the caller's shape alone, so a copy is kept to compare with.
        const KnifeShape before = shape;
        const KnifeShapeFile::ReadResult result = ReadFile(c.bytes, shape);
        EXPECT_EQ(result, c.result) << c.name;
        if (result != KnifeShapeFile::ReadResult::kOk) {
            ExpectSameAnchors(shape, before);
            EXPECT_NE(KnifeShapeFile::MessageFor(result), nullptr);
        }
    }
    EXPECT_STREQ(KnifeShapeFile::MessageFor(KnifeShapeFile::ReadResult::kEmptyFile), "File corrupt... (0-length file)");
    EXPECT_STREQ(KnifeShapeFile::MessageFor(KnifeShapeFile::ReadResult::kUnknownFormat),
                 "Unknow file format or file corrupt...");
    EXPECT_STREQ(KnifeShapeFile::MessageFor(KnifeShapeFile::ReadResult::kNoMemory), "Memory allocation problem...");

    // Huge but finite values are clamped: U to 0..1, H to -3..3, S to -2..2.
    KnifeShape shape;
    // U goes from -7 to 0 and from 1.5 to 1, H from 1e300 to 3 and from -4 to -3, S from 9 to 2
    // and from -1e9 to -2. Size alone is thus no reason to refuse a value.
    ASSERT_EQ(
        ReadFile(ShapeContainer(folder, KnifeShapeFile::kVersion, 2, {{-7.0, 1e300, 9.0}, {1.5, -4.0, -1e9}}), shape),
        KnifeShapeFile::ReadResult::kOk);
    EXPECT_EQ(shape.points[0].u, 0.0);
    EXPECT_EQ(shape.points[0].h, 3.0);
    EXPECT_EQ(shape.s[0], 2.0);
    EXPECT_EQ(shape.points[1].u, 1.0);
    EXPECT_EQ(shape.points[1].h, -3.0);
    EXPECT_EQ(shape.s[1], -2.0);

    // A file whose length cannot be taken is a read error, not a buffer of
    // 4 GB.
    File closed;
    EXPECT_EQ(KnifeShapeFile::Read(closed, shape), KnifeShapeFile::ReadResult::kReadError);
}

TEST_F(KnifeShapeFilesTest, LegacyFilesGiveTheirKnob)
{
    KnifeShape shape;
    ASSERT_EQ(ReadFile(LegacyFile(KnifeShapeFile::kLegacySignature, 100, 50, 30, 40, 60, 80), shape),
              KnifeShapeFile::ReadResult::kOk);
    // With m at 100, the expected points match a scale of 0.33: U lies 0.33 * 50 / 200 = 0.0825
    // and 0.33 * 30 / 200 = 0.0495 either side of 0.5, and H goes down by 0.33 * 40 / 100 = 0.132
    // and 0.33 * 60 / 100 = 0.198. S is 80 / 100.
    const double u[5] = {0.4175, 0.4505, 0.5, 0.5495, 0.5825};
    const double h[5] = {0.0, -0.132, -0.198, -0.132, 0.0};
    ASSERT_EQ(shape.count, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(shape.points[i].u, u[i], 1e-12) << i;
        EXPECT_NEAR(shape.points[i].h, h[i], 1e-12) << i;
        EXPECT_NEAR(shape.s[i], 0.8, 1e-12) << i;
    }
    // Extreme fields are held to the ranges; S of a 1.2 file is 0..1.
    ASSERT_EQ(
        ReadFile(LegacyFile(KnifeShapeFile::kLegacySignature, INT32_MAX, INT32_MIN, 30, -40, INT32_MAX, -500), shape),
        KnifeShapeFile::ReadResult::kOk);
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(shape.points[i].u >= 0.0 && shape.points[i].u <= 1.0) << i;
        EXPECT_TRUE(shape.points[i].h >= -3.0 && shape.points[i].h <= 3.0) << i;
        EXPECT_EQ(shape.s[i], 0.0) << i;
    }
    // The middle anchor takes its depth from d, here INT32_MAX, so it must end exactly on the
    // lower bound and not wrap round to some other value.
    EXPECT_EQ(shape.points[2].h, -3.0);
}

TEST_F(KnifeShapeFilesTest, DamagedFilesAreRefusedOrHeldToRange)
{
    const Bytes good = [&] {
        File file;
        EXPECT_TRUE(file.Open(String(folder.PathOf("good.vxsh").c_str()), kFileWriteUpdate));
        EXPECT_TRUE(KnifeShapeFile::Write(file, FullShape(6)));
        return ReadLinux(folder.LinuxPath("good.vxsh"));
    }();
    ASSERT_FALSE(good.empty());
    int read = 0;
    int refused = 0;
    // Takes either outcome for a damaged file, but holds each to its rule: a refusal keeps the two
    // anchors of the shape passed in, and a success gives values within the ranges.
    const auto check = [&](const Bytes& bytes) {
        KnifeShape shape = FullShape(2);
        const KnifeShapeFile::ReadResult result =
            KnifeShapeFile::ReadBytes(bytes.data(), uint32_t(bytes.size()), shape);
        if (result != KnifeShapeFile::ReadResult::kOk) {
            ++refused;
            EXPECT_EQ(shape.count, 2);
            return;
        }
        ++read;
        ASSERT_LE(shape.count, KnifeShape::kMaxAnchors);
        for (uint32_t i = 0; i < shape.count; ++i) {
            ASSERT_TRUE(shape.points[i].u >= 0.0 && shape.points[i].u <= 1.0);
            ASSERT_TRUE(shape.points[i].h >= -3.0 && shape.points[i].h <= 3.0);
            ASSERT_TRUE(shape.s[i] >= -2.0 && shape.s[i] <= 2.0);
        }
    };
    // Resealing lets the damage get past the digest, so the checks on the records themselves are
    // reached.
    ForEachDamaged(good, 1, true, check);
    // Shows that both branches of check were taken; otherwise the loop could pass without having
    // tested one of them.
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, int(good.size()));
    // Without resealing, every changed byte is caught by the digest or the
    // magic.
    read = 0;
    ForEachDamaged(good, 3, false, [&](const Bytes& bytes) {
        // The claim covers changed bytes only, so variants of another length are passed over.
        if (bytes.size() == good.size()) {
            KnifeShape shape;
            EXPECT_NE(KnifeShapeFile::ReadBytes(bytes.data(), uint32_t(bytes.size()), shape),
                      KnifeShapeFile::ReadResult::kOk);
        }
    });
}

TEST_F(KnifeShapeFilesTest, AShortWriteFails)
{
    // The numbers of 64 anchors alone come to 64 * 3 * 8 = 1536 bytes, well over this limit, and
    // Write has to report the failure.
    qx_sys_set_write_limit(200);
    File file;
    ASSERT_TRUE(file.Open(String(folder.PathOf("full.vxsh").c_str()), kFileWriteUpdate));
    EXPECT_FALSE(KnifeShapeFile::Write(file, FullShape(64)));
}

TEST_F(KnifeShapeFilesTest, LastShapeIsKeptInTheSettings)
{
    ResourceContainer store;
    ASSERT_TRUE(store.Open(String(folder.PathOf("plugin.conf").c_str()), kCreate));
    KnifeShape shape;
    // An empty store makes Load return false, yet the shape is still filled with the default, so
    // callers can use it either way.
    EXPECT_FALSE(LastShapeSettings::Load(&store, shape));
    KnifeShape fallback;
    fallback.SetDefault();
    ExpectSameAnchors(shape, fallback);
    EXPECT_EQ(shape.points[1].u, 0.3515);
    EXPECT_EQ(shape.selected[4], 1);

    // A 3-anchor shape over a 5-anchor one: the keys of anchors 3 and 4 stay.
    ASSERT_TRUE(LastShapeSettings::Save(&store, FullShape(5)));
    ASSERT_TRUE(LastShapeSettings::Save(&store, FullShape(3)));
    double left = 0.0;
    EXPECT_TRUE(store.GetDouble("LastShape>U4", left));
    ASSERT_TRUE(LastShapeSettings::Load(&store, shape));
    // FullShape(3) and FullShape(5) agree in their first three anchors, so it is the stored count
    // that tells the new shape from the leftovers.
    ExpectSameAnchors(shape, FullShape(3));
    // Load marks the anchors it read as selected and leaves those past the count unselected.
    EXPECT_EQ(shape.selected[2], 1);
    EXPECT_EQ(shape.selected[3], 0);
    ASSERT_TRUE(LastShapeSettings::Save(&store, FullShape(64)));
    ASSERT_TRUE(LastShapeSettings::Load(&store, shape));
    ExpectSameAnchors(shape, FullShape(64));

    // Damaged settings give the default shape; values out of range are held.
    struct Case {
        const char* name;
        std::function<void(ResourceContainer&)> damage;
        bool loads;
    };
    // Each case damages a freshly saved two-anchor shape. The out-of-range case must stay last,
    // since the checks after the loop look at the shape it leaves behind.
    const Case cases[] = {
        {"count -1 reads as 65535, then 64, then a key is missing",
         [](ResourceContainer& c) { ASSERT_TRUE(c.SetShort("LastShape>NodesCount", -1)); }, false},
        {"count of another type",
         [](ResourceContainer& c) {
             // The int takes the place of the deleted record and holds the right count, 2, so only
             // its type can make Load fail.
             ASSERT_TRUE(c.DeletePath("LastShape>NodesCount"));
             ASSERT_TRUE(c.SetInt("LastShape>NodesCount", 2));
         },
         false},
        {"NaN", [](ResourceContainer& c) { ASSERT_TRUE(c.SetDouble("LastShape>H1", std::nan(""))); }, false},
        {"infinity", [](ResourceContainer& c) { ASSERT_TRUE(c.SetDouble("LastShape>S0", HUGE_VAL)); }, false},
        {"a missing key", [](ResourceContainer& c) { ASSERT_TRUE(c.DeletePath("LastShape>S1")); }, false},
        {"out of range",
         [](ResourceContainer& c) {
             ASSERT_TRUE(c.SetDouble("LastShape>U1", 40.0));
             ASSERT_TRUE(c.SetDouble("LastShape>H0", -1e200));
         },
         true},
    };
    int n = 0;
    for (const Case& c : cases) {
        ResourceContainer fresh;
        // A store of its own for each case keeps one case's damage out of the next.
        ASSERT_TRUE(fresh.Open(String(folder.PathOf("case" + std::to_string(n++) + ".conf").c_str()), kCreate));
        ASSERT_TRUE(LastShapeSettings::Save(&fresh, FullShape(2)));
        c.damage(fresh);
        EXPECT_EQ(LastShapeSettings::Load(&fresh, shape), c.loads) << c.name;
        if (!c.loads) {
            ExpectSameAnchors(shape, fallback);
        }
    }
    EXPECT_EQ(shape.points[1].u, 1.0);
    EXPECT_EQ(shape.points[0].h, -3.0);

    // The shape still holds the clamped values here, so the last comparison shows that Load resets
    // it even without a store.
    EXPECT_FALSE(LastShapeSettings::Save(nullptr, shape));
    EXPECT_FALSE(LastShapeSettings::Load(nullptr, shape));
    ExpectSameAnchors(shape, fallback);
}
