#pragma once
// A test environment: a fixed set of variables, and a record of every name looked up, so
// that tests can check which settings were consulted and in which order.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "options/command_line.hpp"

namespace harness::test_support {

class FakeEnvironment {
  public:
    FakeEnvironment() = default;
    FakeEnvironment(std::map<std::string, std::string, std::less<>> variables)
        : variables_(std::move(variables)) {}

    // Valid while this object lives.
    EnvLookup lookup() const {
        return [this](std::string_view name) -> std::optional<std::string> {
            looked_up_.emplace_back(name);
            auto found = variables_.find(name);
            if (found == variables_.end()) return std::nullopt;
            return found->second;
        };
    }

    const std::vector<std::string>& looked_up() const { return looked_up_; }

  private:
    std::map<std::string, std::string, std::less<>> variables_;
    mutable std::vector<std::string> looked_up_;
};

}  // namespace harness::test_support
