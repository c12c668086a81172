#pragma once
// A large buffer taken straight from the system, in huge pages where the system gives them on
// request, so that filling it costs a page fault per 2 MiB rather than per 4 KiB. Its bytes are
// zero at first and never move; it is released when the block ends.
//
//   platform::PageBlock block = platform::PageBlock::allocate(3 << 20);  // 4 MiB
//   std::memcpy(block.data(), text.data(), text.size());

#include <cstddef>
#include <utility>

namespace harness::platform {

class PageBlock {
  public:
    // At least `bytes` (rounded up to whole huge pages); throws std::bad_alloc when the
    // system has no memory for it.
    static PageBlock allocate(std::size_t bytes);

    PageBlock(PageBlock&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}
    PageBlock& operator=(PageBlock&& other) noexcept {
        std::swap(data_, other.data_);
        std::swap(size_, other.size_);
        return *this;
    }
    PageBlock(const PageBlock&) = delete;
    PageBlock& operator=(const PageBlock&) = delete;
    ~PageBlock();

    char* data() const { return data_; }
    std::size_t size() const { return size_; }

  private:
    // The unit a block is made of, a huge page where the system has them; at least one.
    static constexpr std::size_t kUnitBytes = std::size_t{2} << 20;
    static std::size_t whole_units(std::size_t bytes) {
        return ((bytes == 0 ? 1 : bytes) + kUnitBytes - 1) / kUnitBytes * kUnitBytes;
    }

    PageBlock(char* data, std::size_t size) : data_(data), size_(size) {}

    char* data_;
    std::size_t size_;
};

}  // namespace harness::platform
