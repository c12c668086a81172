#pragma once
// The value lines that end the text of a failed comparison, shared by the assertion functions
// and the assertion macros.

#include <string>

namespace harness::detail {

// "\n  left: {left}\n right: {right}".
std::string relation_tail(const std::string& left, const std::string& right);

// "\n      left: {left}\n     right: {right}\n tolerance: {tolerance}".
std::string near_tail(const std::string& left, const std::string& right,
                      const std::string& tolerance);

}  // namespace harness::detail
