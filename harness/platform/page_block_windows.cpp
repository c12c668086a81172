#include <windows.h>

#include <new>

#include "platform/page_block.hpp"

namespace harness::platform {

// Large pages need a privilege that users seldom have; the block is made of ordinary pages,
// committed whole, in the same units as elsewhere.
PageBlock PageBlock::allocate(std::size_t bytes) {
    const std::size_t size = whole_units(bytes);
    void* data = VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (data == nullptr) throw std::bad_alloc();
    return PageBlock(static_cast<char*>(data), size);
}

PageBlock::~PageBlock() {
    if (data_ != nullptr) VirtualFree(data_, 0, MEM_RELEASE);
}

}  // namespace harness::platform
