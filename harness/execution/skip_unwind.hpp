#pragma once
// The object harness::skip throws: like a panic it is no std::exception, so a test's
// `catch (const std::exception&)` lets it pass. Only the runner catches it, on the test's thread.

#include <string>
#include <utility>

namespace harness {

class SkipUnwind {
  public:
    explicit SkipUnwind(std::string reason) : reason_(std::move(reason)) {}
    const std::string& reason() const { return reason_; }

  private:
    std::string reason_;
};

}  // namespace harness
