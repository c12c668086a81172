#include <sys/mman.h>

#include <cstdint>
#include <new>

#include "platform/page_block.hpp"

namespace harness::platform {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::size_t rounded_up(std::size_t value, std::size_t unit) {
    return (value + unit - 1) / unit * unit;
}

}  // namespace

// A mapping one huge page longer than asked, trimmed at both ends to an aligned stretch: the
// kernel backs only aligned stretches with huge pages.
PageBlock PageBlock::allocate(std::size_t bytes) {
    const std::size_t size = rounded_up(bytes == 0 ? 1 : bytes, kHugePage);
    void* mapped =
        mmap(nullptr, size + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t aligned = rounded_up(start, kHugePage);
    if (aligned > start) munmap(mapped, aligned - start);
    const std::uintptr_t end = start + size + kHugePage;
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
