/*
 * Pins down how the growable arrays store, grow, remove, sort and report errors, mostly by driving
 * a fresh array through a few calls and comparing results, count, capacity and error code. Count
 * and capacity are kept apart throughout: a slot between them has storage but is not yet an
 * element, and what reading it gives depends on the array type. The numeric and pointer cases come
 * first, then the string arrays, which hold text with a tag and may have null slots. Allocation
 * failure is simulated through a switch on MemoryBuffer, so the test that uses it depends on the
 * exact order of its allocating calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/base/ByteArray.h"
#include "framework/base/Int32Array.h"
#include "framework/base/PointerArray.h"
#include "framework/base/StringArray.h"
#include "framework/base/UInt16Array.h"
#include "framework/base/UInt32Array.h"

namespace {

// Two ways to grow: Append on a full array adds ten slots, so the eleventh element takes the
// capacity from 10 to 20, while SetAt past the end sizes the storage from the index.
TEST(TypedArray, GrowthByTenAndSetAtPastTheEnd)
{
    UInt32Array array;
    for (uint32_t i = 0; i < 10; ++i) {
        // Append returns the index of the new element, which leaves -1 free to signal failure.
        EXPECT_EQ(array.Append(i * 3), static_cast<int32_t>(i));
    }
    EXPECT_EQ(array.GetCapacity(), 10u);
    array.Append(99);
    EXPECT_EQ(array.GetCapacity(), 20u);
    EXPECT_EQ(array.GetCount(), 11u);
    EXPECT_EQ(array.GetAt(10), 99u);

    UInt16Array sparse;
    // Index 25 on an empty array gives a capacity of 25 + 10 = 35 and a count of 25 + 1 = 26.
    ASSERT_TRUE(sparse.SetAt(25, 7));
    EXPECT_EQ(sparse.GetCapacity(), 35u);
    EXPECT_EQ(sparse.GetCount(), 26u);
    // The 25 slots that were skipped now count as elements, so they must read as zero and not as
    // leftover memory.
    for (uint32_t i = 0; i < 25; ++i) {
        EXPECT_EQ(sparse.GetAt(i), 0);
    }
    EXPECT_EQ(sparse.GetAt(25), 7);
    EXPECT_EQ(sparse.GetAt(30), 0);  // between count and capacity: the stored zero
    EXPECT_EQ(sparse.GetAt(35), 0);  // past the capacity
    // The value is wider than an element and loses its upper bits: 0x12345 is stored as 0x2345.
    // Slot 30 already has storage, yet writing it still raises the count from 26 to 31.
    EXPECT_TRUE(sparse.SetValueAt(30, 0x12345));
    EXPECT_EQ(sparse.GetAt(30), 0x2345);
    EXPECT_EQ(sparse.GetCount(), 31u);
}

// Int32Array answers for a slot that has storage even when it lies past the count; ByteArray
// answers for counted elements alone. Code moved from one type to the other can therefore see a
// removed value in one and zero in the other.
TEST(TypedArray, GettersAreBoundedByTheCapacityExceptBytes)
{
    Int32Array ints;
    ints.Append(5);
    ints.Append(6);
    EXPECT_EQ(ints.RemoveAt(1), 2u);
    EXPECT_EQ(ints.GetCount(), 1u);
    EXPECT_EQ(ints.GetAt(1), 6);  // the old value stays in the slot
    int32_t value = 0;
    // The first Append made room for ten, so index 9 is the last readable slot and 10 the first
    // refused, although only one element is left.
    EXPECT_TRUE(ints.TryGetAt(9, value));
    EXPECT_FALSE(ints.TryGetAt(10, value));
    EXPECT_EQ(ints.RemoveAt(1), 1u);  // at the count: nothing changes
    EXPECT_EQ(ints.GetCount(), 1u);

    ByteArray bytes;
    bytes.Append(200);
    bytes.Append(7);
    bytes.RemoveAt(1);
    EXPECT_EQ(bytes.GetAt(0), 200);
    EXPECT_EQ(bytes.GetAt(1), 0);  // storage has room, but the count decides
    uint8_t b = 0;
    EXPECT_FALSE(bytes.TryGetAt(1, b));
}

// Removal closes the gap and keeps the order. The return value is the count from before the call,
// so a caller cannot take it for the new count: removing from four elements returns 4 and leaves
// 3.
TEST(TypedArray, RemoveAtMovesLaterElementsDown)
{
    UInt32Array array;
    for (uint32_t v : {10u, 20u, 30u, 40u}) {
        array.Append(v);
    }
    EXPECT_EQ(array.RemoveAt(1), 4u);  // the count it had before
    EXPECT_EQ(array.GetCount(), 3u);
    const uint32_t expected[] = {10, 30, 40};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(array.GetAt(i), expected[i]);
    }
    // The freed slot keeps the value that moved down out of it.
    EXPECT_EQ(array.GetAt(3), 40u);
    // Removing an element gives no storage back.
    EXPECT_EQ(array.GetCapacity(), 10u);
    // An index at the count changes nothing.
    EXPECT_EQ(array.RemoveAt(3), 3u);
    EXPECT_EQ(array.GetCount(), 3u);
    EXPECT_EQ(array.GetAt(2), 40u);
}

// Reserve has to multiply count by element size in a type wider than 32 bits. Otherwise a huge
// request would wrap to a small one, succeed, and leave a capacity far larger than the memory
// behind it.
TEST(TypedArray, ReserveComputesSizesIn64Bits)
{
    PointerArray pointers;
    EXPECT_EQ(pointers.GetElementSize(), sizeof(void*));
    // 2^29 x 8 bytes wraps to 0 in 32 bits.
    EXPECT_FALSE(pointers.Reserve(0x20000000u));
    EXPECT_EQ(pointers.GetError(), kErrorOutOfMemory);
    EXPECT_EQ(pointers.GetCapacity(), 0u);
    // UINT32_MAX x 8 is 0x7FFFFFFF8, which cut to 32 bits would still look like a plausible size,
    // 0xFFFFFFF8.
    EXPECT_FALSE(pointers.Reserve(UINT32_MAX));
    EXPECT_EQ(pointers.GetError(), kErrorOutOfMemory);

    // A call that succeeds also resets the error left by the refused ones.
    EXPECT_TRUE(pointers.Reserve(100));
    EXPECT_EQ(pointers.GetError(), kErrorNone);
    EXPECT_EQ(pointers.GetCapacity(), 100u);
    int x = 0;
    pointers.Append(&x);
    EXPECT_EQ(pointers.GetAt(0), &x);
    // Append fills the reserved room first; the growth by ten starts once all 100 slots are used.
    EXPECT_EQ(pointers.GetCapacity(), 100u);

    // Shrinking below the count would leave elements outside the storage.
    pointers.Append(&x);
    EXPECT_FALSE(pointers.Reserve(1));
    EXPECT_EQ(pointers.GetError(), kErrorBadArgument);
    EXPECT_EQ(pointers.GetCapacity(), 100u);
}

// A failed growth must leave the old storage, count and elements as they were, so the caller can
// go on using the array or try again.
TEST(TypedArray, GrowthFailureKeepsTheArray)
{
    UInt32Array array;
    for (uint32_t i = 0; i < 10; ++i) {
        array.Append(i);
    }
    // Makes the next allocation fail. The array is exactly full at 10 of 10, so the Append below
    // has to allocate and meets that failure.
    MemoryBuffer::FailAllocations(1);
    EXPECT_EQ(array.Append(10), -1);
    EXPECT_EQ(array.GetError(), kErrorOutOfMemory);
    EXPECT_EQ(array.GetCount(), 10u);
    EXPECT_EQ(array.GetAt(9), 9u);
    // The first failure has been used up, so it is armed again for SetAt, which needs new storage
    // for index 50.
    MemoryBuffer::FailAllocations(1);
    EXPECT_FALSE(array.SetAt(50, 1));
    EXPECT_EQ(array.GetCapacity(), 10u);
    // Nothing is reset in between: this growth succeeds because the armed failure is spent. It
    // returns index 10 and clears the error.
    EXPECT_EQ(array.Append(10), 10);
    EXPECT_EQ(array.GetError(), kErrorNone);
}

// Sort(true) orders upwards and Sort(false) downwards, comparing in the element's own type.
TEST(TypedArray, SortOrders)
{
    Int32Array ints;
    for (int32_t v : {3, -1, 2}) {
        ints.Append(v);
    }
    ASSERT_TRUE(ints.Sort(true));
    EXPECT_EQ(ints.GetAt(0), -1);
    EXPECT_EQ(ints.GetAt(1), 2);
    EXPECT_EQ(ints.GetAt(2), 3);

    UInt32Array uints;
    // Compared as signed numbers, 4294967295 would be -1 and come first in the ascending sort.
    for (uint32_t v : {3u, 4294967295u, 2u}) {
        uints.Append(v);
    }
    EXPECT_TRUE(uints.Sort(true));
    EXPECT_EQ(uints.GetAt(0), 2u);
    EXPECT_EQ(uints.GetAt(2), 4294967295u);
    EXPECT_TRUE(uints.Sort(false));
    EXPECT_EQ(uints.GetAt(0), 4294967295u);
    EXPECT_EQ(uints.GetAt(2), 2u);

    ByteArray bytes;
    // 200 and 128 have the top bit set; as signed bytes they would be -56 and -128 and sort below
    // 1.
    for (uint8_t v : {200, 1, 128}) {
        bytes.Append(v);
    }
    EXPECT_TRUE(bytes.Sort(true));
    EXPECT_EQ(bytes.GetAt(0), 1);
    EXPECT_EQ(bytes.GetAt(2), 200);

    // No order: pointer arrays never swap.
    int a = 0, b = 0, c = 0;
    PointerArray pointers;
    for (int* p : {&c, &a, &b}) {
        pointers.Append(p);
    }
    EXPECT_TRUE(pointers.Sort(true));
    EXPECT_EQ(pointers.GetAt(0), &c);
    EXPECT_EQ(pointers.GetAt(1), &a);
    EXPECT_EQ(pointers.GetAt(2), &b);
}

// Copies the counted elements into a vector so that a whole array can be compared at once. A null
// slot comes out as an empty string.
std::vector<std::string> Texts(const StringArray& array)
{
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < array.GetCount(); ++i) {
        texts.push_back(array.GetAt(i).CStr());
    }
    return texts;
}

// The stored copy carries the tag passed to Append, not the source's own: text keeps 3 while the
// element gets 7.
TEST(StringArray, AppendCopiesTextWithTheGivenTag)
{
    StringArray array;
    String text("name");
    text.SetTag(3);
    EXPECT_EQ(array.Append(text, 7), 0);
    EXPECT_EQ(array.GetAt(0).GetTag(), 7);
    EXPECT_STREQ(array.GetAt(0).CStr(), "name");
    EXPECT_EQ(text.GetTag(), 3);

    String out("x");
    out.SetTag(11);
    // GetText hands over the stored tag along with the text, replacing the 11 set before;
    // GetItemText gives the text without that tag.
    EXPECT_TRUE(array.GetText(0, out));
    EXPECT_EQ(out.GetTag(), 7);
    EXPECT_STREQ(array.GetItemText(0).CStr(), "name");
    EXPECT_NE(array.GetItemText(0).GetTag(), 7);

    // A null slot (between count and capacity) reads as the empty text, keeping the tag.
    out.SetTag(11);
    EXPECT_TRUE(array.GetText(5, out));
    EXPECT_STREQ(out.CStr(), "");
    EXPECT_EQ(out.GetTag(), 11);
    // An index beyond the capacity is treated like a null slot and still reports success, so the
    // return value does not tell whether an element exists.
    EXPECT_TRUE(array.GetText(99, out));
    EXPECT_STREQ(array.GetAt(99).CStr(), "");
    EXPECT_STREQ(array.GetItemText(5).CStr(), "");
}

TEST(StringArray, SortAndFind)
{
    StringArray array;
    for (const char* t : {"b", "a", "c"}) {
        array.Append(String(t), 0);
    }
    EXPECT_TRUE(array.Sort(false));
    EXPECT_EQ(Texts(array), (std::vector<std::string>{"c", "b", "a"}));
    EXPECT_TRUE(array.Sort(true));
    EXPECT_EQ(Texts(array), (std::vector<std::string>{"a", "b", "c"}));

    // The second argument asks for an exact match of case: "B" misses "b" when it is true and
    // finds it at index 1 when it is false.
    EXPECT_EQ(array.Find(String("B"), true), -1);
    EXPECT_EQ(array.Find(String("B"), false), 1);
    EXPECT_EQ(array.Find(String("c"), true), 2);
    // "0" sorts before the first element and "d" after the last, so both ends of the search are
    // tried.
    EXPECT_EQ(array.Find(String("0"), true), -1);
    EXPECT_EQ(array.Find(String("d"), true), -1);

    StringArray dup;
    for (const char* t : {"a", "b", "b", "c"}) {
        dup.Append(String(t), 0);
    }
    // With equal texts at 1 and 2, the lower index is the expected answer.
    EXPECT_EQ(dup.Find(String("b"), true), 1);

    StringArray empty;
    EXPECT_EQ(empty.Find(String("a"), true), -1);

    // Prefixes first, bytes unsigned.
    StringArray paths;
    // As an unsigned byte 0xE9 is 233 and follows 'c' (99); as a signed char it would be negative
    // and put the last path before "abc".
    for (const char* t : {"ab\xe9", "abc", "ab", "a"}) {
        paths.Append(String(t), 0);
    }
    EXPECT_TRUE(paths.Sort(true));
    EXPECT_EQ(Texts(paths), (std::vector<std::string>{"a", "ab", "abc", "ab\xe9"}));
    EXPECT_EQ(paths.Find(String("ab\xe9"), true), 3);
}

TEST(StringArray, RemoveSetAtAndClearOwnTheStrings)
{
    StringArray array;
    for (const char* t : {"one", "two", "three"}) {
        array.Append(String(t), 1);
    }
    array.RemoveAt(2);
    EXPECT_EQ(array.GetCount(), 2u);
    EXPECT_STREQ(array.GetAt(2).CStr(), "");  // the vacated slot no longer names a string
    array.RemoveAt(0);
    EXPECT_EQ(Texts(array), (std::vector<std::string>{"two"}));

    EXPECT_TRUE(array.SetAt(0, String("TWO"), 4));
    // Writing index 3 into an array of one raises the count to 4 and leaves slots 1 and 2 as null
    // pointers, which the raw GetItem shows.
    EXPECT_TRUE(array.SetAt(3, String("four"), 5));
    EXPECT_EQ(array.GetCount(), 4u);
    EXPECT_STREQ(array.GetAt(0).CStr(), "TWO");
    EXPECT_EQ(array.GetAt(3).GetTag(), 5);
    EXPECT_EQ(array.GetItem(1), nullptr);
    EXPECT_TRUE(array.Sort(true));  // null slots sort as the empty text
    EXPECT_EQ(Texts(array), (std::vector<std::string>{"", "", "TWO", "four"}));

    // Unlike RemoveAt, Clear gives up the storage as well. The Append after it shows that the
    // array can start again from a capacity of zero.
    array.Clear();
    EXPECT_EQ(array.GetCount(), 0u);
    EXPECT_EQ(array.GetCapacity(), 0u);
    array.Append(String("again"), 0);
}

}  // namespace
