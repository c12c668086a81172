#pragma once
// Standard output without colour, for consoles that have no colour facility.

#include <string_view>

#include "reports/output.hpp"

namespace harness {

// Writes go straight to standard output (unbuffered), so flush has nothing to do; colour
// operations write nothing.
class PlainOutput final : public Output {
  public:
    Status write(std::string_view text) override;
    Status flush() override { return {}; }
    Status set_colour(Colour) override { return {}; }
    Status reset_colour() override { return {}; }
};

}  // namespace harness
