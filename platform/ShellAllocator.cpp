/*
 * Hands out malloc blocks and records each with its requested size in a map, which the other
 * methods consult before they touch a block. The single instance is never deleted, so Release only
 * lowers a count.
 */
#include "platform/ShellAllocator.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qxsys {

ShellAllocator& ShellAllocator::Instance()
{
    static ShellAllocator& allocator = *new ShellAllocator;
    return allocator;
}

HRESULT ShellAllocator::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IMalloc) {
        *object = static_cast<IMalloc*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG ShellAllocator::AddRef()
{
    return static_cast<ULONG>(++m_references);
}

ULONG ShellAllocator::Release()
{
    if (m_references <= 0) {
        std::fprintf(stderr, "stand-in: the shell allocator was released more often than it was handed out\n");
        std::abort();
    }
    return static_cast<ULONG>(--m_references);
}

void* ShellAllocator::Alloc(SIZE_T size)
{
    // A request for zero bytes still takes one, so that the block has an address of its own to be
    // recorded under; its recorded size stays 0.
    void* block = std::malloc(size ? size : 1);
    if (block)
        m_blocks[block] = size;
    return block;
}

void* ShellAllocator::Realloc(void* block, SIZE_T size)
{
    if (!block)
        return Alloc(size);
    if (size == 0) {
        Free(block);
        return nullptr;
    }
    if (!m_blocks.count(block)) {
        std::fprintf(stderr, "stand-in: Realloc of a block the shell allocator did not hand out\n");
        std::abort();
    }
    // When realloc fails, the old block is still valid and stays recorded. Otherwise the old entry
    // goes before the new one is made, which also works when the address has not changed.
    void* moved = std::realloc(block, size);
    if (!moved)
        return nullptr;
    m_blocks.erase(block);
    m_blocks[moved] = size;
    return moved;
}

void ShellAllocator::Free(void* block)
{
    if (!block)
        return;
    if (!m_blocks.erase(block)) {
        std::fprintf(stderr, "stand-in: Free of a block the shell allocator did not hand out (or freed twice)\n");
        std::abort();
    }
    std::free(block);
}

SIZE_T ShellAllocator::GetSize(void* block)
{
    auto found = m_blocks.find(block);
    return found == m_blocks.end() ? static_cast<SIZE_T>(-1) : found->second;
}

int ShellAllocator::DidAlloc(void* block)
{
    return block ? (m_blocks.count(block) ? 1 : 0) : -1;
}

// Frees whatever is still live and forgets the references; pointers handed out earlier are dead
// after this.
void ShellAllocator::Reset()
{
    for (auto& entry : m_blocks)
        std::free(entry.first);
    m_blocks.clear();
    m_references = 0;
}

}  // namespace qxsys
