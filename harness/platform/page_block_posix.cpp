#include <sys/mman.h>

#include <cstdint>
#include <new>

#include "platform/page_block.hpp"

namespace harness::platform {

// A mapping one huge page longer than asked, trimmed at both ends to an aligned stretch: the
// kernel backs only aligned stretches with huge pages.
PageBlock PageBlock::allocate(std::size_t bytes) {
    const std::size_t size = whole_units(bytes);
    void* mapped = mmap(nullptr, size + kUnitBytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = whole_units(start);
    if (aligned > start) munmap(mapped, aligned - start);
    const std::uintptr_t end = start + size + kUnitBytes;
    if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - aligned - size);
    auto* data = reinterpret_cast<char*>(aligned);
#ifdef MADV_HUGEPAGE
    // Only a request: without huge pages the block is filled in small ones.
    static_cast<void>(madvise(data, size, MADV_HUGEPAGE));
#endif
    return PageBlock(data, size);
}

PageBlock::~PageBlock() {
    if (data_ != nullptr) munmap(data_, size_);
}

}  // namespace harness::platform
