/*
 * Stores tagged copies of strings as addresses in the base array's raw slots. NewItem makes the
 * copy first, and Append or SetAt gives up ownership only once a slot holds its address. TakeItem
 * goes the other way, emptying a slot and handing back the string, which RemoveAt and Clear then
 * let go. Find needs ascending order under the comparison it is asked to use.
 */
#include "framework/base/StringArray.h"

#include <cstring>
#include <new>

// The slots hold the strings' addresses; every string comes in and goes out
// through a unique_ptr, so the array alone owns what its slots name.

StringArray::~StringArray()
{
    // The base class knows nothing of the strings its slots name, so they must be deleted here,
    // before the storage goes.
    Clear();
}

String* StringArray::ItemAt(uint32_t index) const
{
    if (index >= GetCapacity()) {
        return nullptr;
    }
    String* item = nullptr;
    std::memcpy(&item, Slot(index), sizeof item);
    return item;
}

std::unique_ptr<String> StringArray::TakeItem(uint32_t index)
{
    std::unique_ptr<String> item(ItemAt(index));
    if (item != nullptr) {
        String* none = nullptr;
        std::memcpy(Slot(index), &none, sizeof none);
    }
    return item;
}

std::unique_ptr<String> StringArray::NewItem(const String& text, int32_t tag)
{
    std::unique_ptr<String> item(new (std::nothrow) String(text));
    if (item == nullptr || item->HasError()) {
        SetError(kErrorOutOfMemory);
        return nullptr;
    }
    item->SetTag(tag);
    return item;
}

const String* StringArray::GetItem(uint32_t index) const
{
    return ItemAt(index);
}

int32_t StringArray::Append(const String& text, int32_t tag)
{
    std::unique_ptr<String> item = NewItem(text, tag);
    if (item == nullptr) {
        return -1;
    }
    String* address = item.get();
    const int32_t index = TypedArray::Append(&address);
    if (index >= 0) {
        // On failure the copy stays with item and is deleted on return.
        item.release();
    }
    return index;
}

bool StringArray::SetAt(uint32_t index, const String& text, int32_t tag)
{
    // Copying before the old string is deleted lets text be the very string held at this index.
    std::unique_ptr<String> item = NewItem(text, tag);
    if (item == nullptr) {
        return false;
    }
    // The old string goes once the slot names the new one.
    std::unique_ptr<String> old(ItemAt(index));
    String* address = item.get();
    if (!TypedArray::SetAt(index, &address)) {
        old.release();  // still named by its slot
        return false;
    }
    item.release();
    return true;
}

uint32_t StringArray::RemoveAt(uint32_t index)
{
    const uint32_t before = GetCount();
    if (index >= before) {
        return before;
    }
    // Dropping the result deletes the string, which must happen before the move overwrites its
    // slot.
    TakeItem(index);
    TypedArray::RemoveAt(index);
    // The vacated slot would otherwise still name the last string.
    String* none = nullptr;
    // Removing index 0 of a, b, c leaves b, c, c; without the null, SetAt(2) would delete the c
    // that slot 1 still names.
    std::memcpy(Slot(before - 1), &none, sizeof none);
    return before;
}

bool StringArray::GetText(uint32_t index, String& out) const
{
    const String* item = ItemAt(index);
    if (item == nullptr) {
        // A missing string gives empty text and still true, so the result does not tell the two
        // apart.
        out.AssignText("");
    } else {
        out.Assign(*item);
    }
    return true;
}

String StringArray::GetAt(uint32_t index) const
{
    const String* item = ItemAt(index);
    return item != nullptr ? String(*item) : String();
}

String StringArray::GetItemText(uint32_t index) const
{
    const String* item = ItemAt(index);
    return item != nullptr ? String(item->CStr(), item->GetLength()) : String();
}

int32_t StringArray::Find(const String& key, bool caseSensitive) const
{
    int32_t lo = 0;
    int32_t hi = static_cast<int32_t>(GetCount()) - 1;
    auto compare = [&](int32_t index, int8_t& result) {
        String* item = ItemAt(static_cast<uint32_t>(index));
        if (item == nullptr) {
            return false;
        }
        result = caseSensitive ? item->Compare(key) : item->CompareNoCase(key);
        return true;
    };
    int8_t order = 0;
    // An equal item keeps hi at mid, so the search ends on the lowest match: for b in a, b, b, mid
    // 1 is equal (hi = 1), mid 0 sorts before the key (lo = 1), and index 1 is returned. A null
    // slot on the way ends the search with -1.
    while (hi > lo) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (!compare(mid, order)) {
            return -1;
        }
        if (order == 1) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    if (hi < lo || !compare(lo, order)) {
        return -1;
    }
    return order == 0 ? lo : -1;
}

void StringArray::Clear()
{
    for (uint32_t i = 0; i < GetCount(); ++i) {
        TakeItem(i);
    }
    TypedArray::Clear();
}

int32_t StringArray::Compare(const void* a, const void* b) const
{
    String* x = nullptr;
    String* y = nullptr;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    // String::Compare is +1 when its own text sorts first: asking b about a
    // gives +1 when a is the greater.
    if (x != nullptr && y != nullptr) {
        return y->Compare(*x);
    }
    // A null slot sorts as empty text.
    String empty;
    return (y != nullptr ? *y : empty).Compare(x != nullptr ? *x : empty);
}
