/*
 * Tests the string class from construction and growth through editing, comparing, searching and
 * formatting. A string owns a zero-terminated buffer and carries an error code and a tag beside
 * its text. Many expectations pin down conventions that differ from the C library, above all the
 * sign of comparisons and the meaning of search results, so callers depend on the exact numbers.
 * Methods that need memory are also run with the buffer class's simulated failure, which shows
 * that they allocate through the same path.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "framework/base/MemoryBuffer.h"
#include "framework/base/String.h"

namespace {

TEST(String, ConstructionAndCapacity)
{
    String empty;
    EXPECT_EQ(empty.GetLength(), 0u);
    EXPECT_STREQ(empty.CStr(), "");
    // Capacity counts the terminator and starts at 20, so the 26 letters below need 27.
    EXPECT_EQ(empty.GetCapacity(), 20u);
    EXPECT_EQ(empty.CharAt(0), 0);
    EXPECT_FALSE(empty.HasError());

    String longText("abcdefghijklmnopqrstuvwxyz");
    EXPECT_EQ(longText.GetCapacity(), 27u);
    EXPECT_EQ(longText.CharAt(25), 'z');
    // Reading at the length itself gives the terminator, not an error.
    EXPECT_EQ(longText.CharAt(26), 0);

    String nullText(static_cast<const char*>(nullptr));
    EXPECT_STREQ(nullText.CStr(), "");
}

// The copy constructor and Assign take over the source's tag, while AssignText replaces only the
// characters and keeps the target's own.
TEST(String, TagTravelsWithCopiesNotWithAssignText)
{
    String source("abc");
    source.SetTag(3);
    String copy(source);
    EXPECT_EQ(copy.GetTag(), 3);
    String target("x");
    target.SetTag(9);
    target.Assign(source);
    EXPECT_EQ(target.GetTag(), 3);
    target.SetTag(5);
    target.AssignText("other");
    EXPECT_EQ(target.GetTag(), 5);
    EXPECT_STREQ(target.CStr(), "other");
}

TEST(String, AllocationFailureLeavesEmptyStringWithCode17)
{
    MemoryBuffer::FailAllocations(1);
    String failed("abc");
    EXPECT_EQ(failed.GetError(), kErrorOutOfMemory);
    EXPECT_EQ(failed.GetLength(), 0u);
    // Even after a failed allocation CStr gives an empty text rather than null, so callers can use
    // it unchecked.
    EXPECT_STREQ(failed.CStr(), "");

    String source("abcdef");
    MemoryBuffer::FailAllocations(1);
    // The source is built before the failure is armed, so the allocation that fails is the one for
    // the extracted part.
    String part = source.Left(3);
    EXPECT_EQ(source.GetError(), kErrorOutOfMemory);  // reported on the source
    EXPECT_EQ(part.GetLength(), 0u);

    String growing("abc");
    MemoryBuffer::FailAllocations(1);
    // When growing fails, the old text and its buffer stay as they were.
    EXPECT_EQ(growing.SetLength(100), nullptr);
    EXPECT_EQ(growing.GetError(), kErrorOutOfMemory);
    EXPECT_STREQ(growing.CStr(), "abc");
}

TEST(String, SetLengthGivesSpacesAndGrowsByAtLeast20)
{
    String hello("Hello world");
    // SetLength does not keep the text, not even when shortening: the five characters left are
    // spaces, not "Hello".
    ASSERT_NE(hello.SetLength(5), nullptr);
    EXPECT_STREQ(hello.CStr(), "     ");

    String s;
    s.SetLength(30);
    // Thirty characters need 31 bytes, and one step of 20 gives 40. Sixty need 61, one more than
    // the next step's 60, so the capacity becomes exactly 61.
    EXPECT_EQ(s.GetCapacity(), 40u);
    EXPECT_EQ(s.GetLength(), 30u);
    s.SetLength(60);
    EXPECT_EQ(s.GetCapacity(), 61u);
}

TEST(String, AppendGrowthAndOperators)
{
    String s("abc");
    ASSERT_NE(s.Append(String("def"), 0), nullptr);
    EXPECT_STREQ(s.CStr(), "abcdef");
    EXPECT_EQ(s.GetCapacity(), 20u);
    s.Append(String("0123456789012345"), 0);  // needs 23: grows by 20
    EXPECT_EQ(s.GetCapacity(), 40u);
    s.Append(String("x"), 100);  // fits, no growth
    EXPECT_EQ(s.GetCapacity(), 40u);

    String self("ab");
    // Source and target share one buffer, which growth may replace and the copy overwrites, so the
    // source length must be fixed beforehand.
    self.Append(self, 0);
    EXPECT_STREQ(self.CStr(), "abab");
    // The pointer lies inside the string's own buffer. The text "bab" must be read in full
    // although its terminator is where the first new character goes.
    self.AppendText(self.CStr() + 1);
    EXPECT_STREQ(self.CStr(), "ababbab");

    String c("x");
    // Appending a zero character is ignored. Stored, it would end the text early and hide the 'y'.
    c.AppendChar(0);
    c.AppendChar('y');
    EXPECT_STREQ(c.CStr(), "xy");

    String path = "C:" + String("\\dir") + "\\" + 'f';
    path += "ile";
    path += String(".txt");
    EXPECT_STREQ(path.CStr(), "C:\\dir\\file.txt");
}

TEST(String, EditingInPlace)
{
    // Only a to z change. The characters just outside that range, '`' and '{', and the byte above
    // 127 stay as they are.
    String upper("a-z{}`AZ\xe9");
    upper.ToUpper();
    EXPECT_STREQ(upper.CStr(), "A-Z{}`AZ\xe9");

    const struct {
        const char* in;
        const char* trim;
        const char* left;
        const char* right;
    } trims[] = {
        {"  a b  ", "a b", "a b  ", "  a b"},
        {"   ", "", "", ""},
        {"", "", "", ""},
        {"\ta\t", "\ta\t", "\ta\t", "\ta\t"},
    };
    // Only spaces are trimmed, so the tabs in the last row remain. Each variant gets its own copy
    // because trimming edits in place.
    for (const auto& t : trims) {
        String a(t.in), b(t.in), c(t.in);
        a.Trim();
        b.TrimLeft();
        c.TrimRight();
        EXPECT_STREQ(a.CStr(), t.trim);
        EXPECT_STREQ(b.CStr(), t.left);
        EXPECT_STREQ(c.CStr(), t.right);
        EXPECT_EQ(a.GetLength(), std::strlen(t.trim));
    }

    String r("abc");
    r.Reverse();
    EXPECT_STREQ(r.CStr(), "cba");
}

TEST(String, InsertAndErase)
{
    const struct {
        const char* text;
        uint32_t position;
        const char* other;
        const char* expected;
    } inserts[] = {
        {"abc", 5, "XY", "abc  XY"}, {"abc", 0, "XY", "XYabc"}, {"abc", 1, "XY", "aXYbc"},
        {"abc", 3, "", "abc"},       {"", 2, "Q", "  Q"},
    };
    // A position past the end is filled up with spaces: inserting at 5 into "abc" puts two before
    // the new text. The tag survives the insertion.
    for (const auto& c : inserts) {
        String s(c.text);
        s.SetTag(4);
        ASSERT_NE(s.Insert(c.position, String(c.other)), nullptr);
        EXPECT_STREQ(s.CStr(), c.expected);
        EXPECT_EQ(s.GetLength(), std::strlen(c.expected));
        EXPECT_EQ(s.GetTag(), 4);
    }
    String ch("ac");
    ch.InsertChar(1, 'b');
    EXPECT_STREQ(ch.CStr(), "abc");

    const struct {
        uint32_t position, count;
        const char* expected;
    } erases[] = {
        {1, 99, "a"}, {1, 2, "adef"}, {0, 0, "abcdef"}, {6, 1, "abcdef"}, {0, 6, ""},
    };
    // A count reaching past the end removes the rest, and a position at the length removes
    // nothing.
    for (const auto& c : erases) {
        String s("abcdef");
        s.Erase(c.position, c.count);
        EXPECT_STREQ(s.CStr(), c.expected);
    }
}

TEST(String, Extracting)
{
    String abc("abc");
    EXPECT_STREQ(abc.Left(0).CStr(), "");
    EXPECT_STREQ(abc.Left(99).CStr(), "abc");
    EXPECT_STREQ(String("abcde").Right(2).CStr(), "de");
    EXPECT_STREQ(abc.Right(9).CStr(), "abc");

    String abcdef("abcdef");
    const struct {
        uint32_t position, count;
        bool fromLeft;
        const char* expected;
    } mids[] = {
        {1, 3, true, "bcd"}, {1, 3, false, "cde"}, {4, 9, true, "ef"},      {4, 9, false, "ab"},
        {6, 1, true, ""},    {0, 0, true, ""},     {0, 6, false, "abcdef"},
    };
    // With fromLeft false, position counts characters skipped at the right end and the piece ends
    // there. For position 1 and count 3, 'f' is skipped and "cde" is taken; for 4 and 9, only "ab"
    // is left to take.
    for (const auto& c : mids) {
        EXPECT_STREQ(abcdef.Mid(c.position, c.count, c.fromLeft).CStr(), c.expected)
            << c.position << " " << c.count << " " << c.fromLeft;
    }
}

// The sign is the reverse of strcmp's: 1 means this string sorts before the argument, and a prefix
// sorts before the longer text.
TEST(String, CompareSignIsPlusOneWhenThisSortsFirst)
{
    // Bytes compare as unsigned, so 0xE9 sorts after 'z'. Ignoring case compares upper-case forms:
    // '[' lies before 'a' but after 'A', which turns its result from 1 to -1.
    const struct {
        const char* a;
        const char* b;
        int cmp;
        int noCase;
    } cases[] = {
        {"abc", "abd", 1, 1}, {"abd", "abc", -1, -1}, {"ab", "abc", 1, 1}, {"abc", "ab", -1, -1}, {"abc", "abc", 0, 0},
        {"a", "B", -1, 1},    {"\xe9", "z", -1, -1},  {"", "", 0, 0},      {"ABC", "abc", 1, 0},  {"[", "a", 1, -1},
    };
    for (const auto& c : cases) {
        String a(c.a);
        // The planted error shows that Compare clears the code.
        a.SetError(kErrorEmpty);
        EXPECT_EQ(a.Compare(String(c.b)), c.cmp) << c.a << " vs " << c.b;
        EXPECT_EQ(a.GetError(), kErrorNone);
        EXPECT_EQ(a.CompareText(c.b), c.cmp);
        EXPECT_EQ(a.CompareNoCase(String(c.b)), c.noCase) << c.a << " vs " << c.b;
        EXPECT_EQ(a.CompareTextNoCase(c.b), c.noCase);
        EXPECT_EQ(a == c.b, c.cmp == 0);
        EXPECT_EQ(a != c.b, c.cmp != 0);
    }
    EXPECT_EQ(String("a").CompareChar('a'), 0);
    EXPECT_EQ(String("a").CompareChar('b'), 1);
}

// Forward results are distances from start, not positions: in "abcabc" from 3, the 'c' at 5 gives
// 2. Backward, start is the number of characters skipped at the end, and the result counts those
// between the last match and that point. For "bc" with start 1, the search ends at 5 and the match
// at 3, giving 2. A start that is negative or not below the length gives -1.
TEST(String, FindCountsFromTheStart)
{
    const struct {
        const char* text;
        const char* pattern;
        int32_t start;
        bool forward;
        int32_t expected;
    } cases[] = {
        {"A>B>C", ">", 0, false, 1},  // the last '>' is at 5 - 1 - 1
        {"A>B>C", ">", 0, true, 1},
        {"abcabc", "c", 3, true, 2},
        {"abcabc", "c", 6, true, -1},  // start at the length
        {"abcabc", "c", -1, true, -1},
        {"abcabc", "x", 0, true, -1},
        {"abcabc", "", 2, true, 0},
        {"abcabc", "", 2, false, 0},
        {"abcabc", "ab", 0, false, 1},  // end of the last "ab" to the end
        {"abcabc", "bc", 0, false, 0},
        {"abcabc", "bc", 1, false, 2},
        {"abcabc", "abcabcd", 0, true, -1},
        {"abcabc", "abcabc", 0, false, 0},
        {"C:\\A\\Bcd\\", "\\", 1, false, 3},  // length of the last folder name
        {"C:\\dir\\file.exe", "\\", 0, false, 8},  // length of the file name
    };
    for (const auto& c : cases) {
        String text(c.text);
        EXPECT_EQ(text.Find(String(c.pattern), c.start, c.forward), c.expected)
            << c.text << " / " << c.pattern << " from " << c.start << (c.forward ? " fwd" : " back");
        EXPECT_EQ(text.FindText(c.pattern, c.start, c.forward), c.expected);
        // FindChar takes a single character, so only patterns of that length can be compared with
        // it.
        if (std::strlen(c.pattern) == 1) {
            EXPECT_EQ(text.FindChar(c.pattern[0], c.start, c.forward), c.expected);
        }
    }
    // Start 0 already equals the length of an empty text, so nothing is found.
    EXPECT_EQ(String("").FindChar('a', 0, true), -1);
}

TEST(String, FormatAndHex)
{
    String s("old text that is long");
    ASSERT_NE(s.Format("%s-%d-%.2f-%f", "a", -42, 1.5, 0.25), nullptr);
    EXPECT_STREQ(s.CStr(), "a--42-1.50-0.250000");
    s.Format("%s", "");
    EXPECT_EQ(s.GetLength(), 0u);
    std::string big(500, 'q');
    // The result is far longer than the buffer, so Format has to grow it rather than cut the text.
    s.Format("%s!", big.c_str());
    EXPECT_EQ(s.GetLength(), 501u);

    const struct {
        uint8_t value;
        char digit;
    } digits[] = {{0, '0'}, {9, '9'}, {10, 'A'}, {15, 'F'}, {16, '0'}, {255, '0'}};
    // Values above 15 give '0' and are not reduced to their low four bits; otherwise 255 would
    // give 'F'.
    for (const auto& d : digits) {
        EXPECT_EQ(String::HexDigit(d.value), d.digit);
    }
    const uint8_t bytes[] = {0x00, 0xFF, 0x1F, 0xA0};
    String hex;
    hex.HexEncode(bytes, 2);
    EXPECT_STREQ(hex.CStr(), "00FF");
    // Encoding replaces the earlier text instead of adding to it.
    hex.HexEncode(bytes + 2, 2);
    EXPECT_STREQ(hex.CStr(), "1FA0");

    MemoryBuffer buffer(4);
    buffer.Write(0, bytes, 4);
    hex.HexEncodeBuffer(buffer, 0);
    EXPECT_STREQ(hex.CStr(), "00FF1FA0");
    // The second argument limits the bytes encoded. Zero, or more than the buffer holds, means the
    // whole buffer.
    hex.HexEncodeBuffer(buffer, 1);
    EXPECT_STREQ(hex.CStr(), "00");
    hex.HexEncodeBuffer(buffer, 9);
    EXPECT_STREQ(hex.CStr(), "00FF1FA0");
}

}  // namespace
