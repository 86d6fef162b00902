#pragma once
// Memory for the host's planes and band buffers, unset. A block of a huge
// page or more is aligned to huge pages and advised onto them: its first
// touch then faults once per huge page rather than once per small page,
// which is most of the cost of writing a fresh plane.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

class PlaneMemory {
public:
    struct Free {
        void operator()(uint8_t* bytes) const { std::free(bytes); }
    };
    using Block = std::unique_ptr<uint8_t[], Free>;

    static constexpr size_t kHugePage = size_t(2) << 20;

    // `bytes` bytes, to be freed with std::free; null without memory.
    static uint8_t* Allocate(size_t bytes);
};
