#pragma once
// The shell's and COM's task allocator. It counts its live blocks and its
// references so that tests can tell that every item id list was freed and
// every SHGetMalloc released; freeing a block it did not hand out ends the
// run with a clear message instead of corrupting memory.
#include <cstddef>
#include <map>

#include "platform/win_com.h"

namespace qxsys {

class ShellAllocator final : public IMalloc {
public:
    static ShellAllocator& Instance();

    HRESULT QueryInterface(REFIID iid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    void* Alloc(SIZE_T size) override;
    void* Realloc(void* block, SIZE_T size) override;
    void Free(void* block) override;
    SIZE_T GetSize(void* block) override;
    int DidAlloc(void* block) override;
    void HeapMinimize() override {}

    size_t LiveBlocks() const { return m_blocks.size(); }
    // References handed out by SHGetMalloc and not yet released.
    long References() const { return m_references; }
    void Reset();

private:
    ShellAllocator() = default;
    ~ShellAllocator() = default;

    std::map<void*, size_t> m_blocks;
    long m_references = 0;
};

}  // namespace qxsys
