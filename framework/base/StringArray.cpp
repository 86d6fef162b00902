#include "framework/base/StringArray.h"

#include <cstring>
#include <new>

StringArray::~StringArray()
{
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

const String* StringArray::GetItem(uint32_t index) const
{
    return ItemAt(index);
}

int32_t StringArray::Append(const String& text, int32_t tag)
{
    String* item = new (std::nothrow) String(text);
    if (item == nullptr || item->HasError()) {
        SetError(kErrorOutOfMemory);
        delete item;
        return -1;
    }
    item->SetTag(tag);
    const int32_t index = TypedArray::Append(&item);
    if (index < 0) {
        delete item;
    }
    return index;
}

bool StringArray::SetAt(uint32_t index, const String& text, int32_t tag)
{
    String* item = new (std::nothrow) String(text);
    if (item == nullptr || item->HasError()) {
        SetError(kErrorOutOfMemory);
        delete item;
        return false;
    }
    item->SetTag(tag);
    String* old = ItemAt(index);
    if (!TypedArray::SetAt(index, &item)) {
        delete item;
        return false;
    }
    delete old;
    return true;
}

uint32_t StringArray::RemoveAt(uint32_t index)
{
    const uint32_t before = GetCount();
    if (index >= before) {
        return before;
    }
    delete ItemAt(index);
    TypedArray::RemoveAt(index);
    // The vacated slot would otherwise still name the last string.
    String* none = nullptr;
    std::memcpy(Slot(before - 1), &none, sizeof none);
    return before;
}

bool StringArray::GetText(uint32_t index, String& out) const
{
    const String* item = ItemAt(index);
    if (item == nullptr) {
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
        delete ItemAt(i);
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
    String empty;
    return (y != nullptr ? *y : empty).Compare(x != nullptr ? *x : empty);
}
