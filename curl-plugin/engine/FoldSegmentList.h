#pragma once
#include <algorithm>
#include <cstdint>

#include "curl-plugin/engine/FoldSegment.h"
#include "framework/base/TypedArray.h"

// The model's segments by value. Grows by doubling: a curl over a large page
// has thousands of fold lines.
class FoldSegmentList : public TypedArray {
public:
    FoldSegmentList() : TypedArray(sizeof(FoldSegment)) {}

    int32_t Append(const FoldSegment& segment)
    {
        if (GetCount() == GetCapacity() && !Reserve(std::max<uint32_t>(16, GetCapacity() * 2))) {
            return -1;
        }
        return TypedArray::Append(&segment);
    }

    FoldSegment* At(uint32_t index) const
    {
        return index < GetCount() ? reinterpret_cast<FoldSegment*>(Slot(index)) : nullptr;
    }
};
