#pragma once
#include <cstdint>
#include <memory>

#include "framework/base/String.h"
#include "framework/base/TypedArray.h"

// Owned heap Strings (text and tag), in text order for Sort and Find.
// Getters check the capacity; a removed or empty slot holds null.
class StringArray : public TypedArray {
public:
    StringArray() : TypedArray(sizeof(String*)) {}
    ~StringArray() override;

    // A copy of the text carrying the given tag; index or -1.
    int32_t Append(const String& text, int32_t tag);
    // Replaces (and deletes) the string held at the index; grows as SetAt does.
    [[nodiscard]] bool SetAt(uint32_t index, const String& text, int32_t tag);
    // Deletes the removed string; later ones move down.
    uint32_t RemoveAt(uint32_t index);

    bool GetText(uint32_t index, String& out) const;
    String GetAt(uint32_t index) const;
    String GetItemText(uint32_t index) const;
    const String* GetItem(uint32_t index) const;

    // Binary search of an ascending array; the lowest equal index or -1.
    int32_t Find(const String& key, bool caseSensitive) const;

    void Clear() override;
    int32_t Compare(const void* a, const void* b) const override;

private:
    // Raw values would not be owned strings.
    using TypedArray::SetValueAt;
    String* ItemAt(uint32_t index) const;
    // The string of a slot, which then names none.
    std::unique_ptr<String> TakeItem(uint32_t index);
    // A copy of the text with the tag; null (kErrorOutOfMemory) when it cannot be made.
    std::unique_ptr<String> NewItem(const String& text, int32_t tag);
};
