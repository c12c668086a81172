#pragma once
// The text that -h and --help print: the usage line, the option listing in two columns and
// the explanation of filters, threads, ordering, capture and the test markers.
//
//   std::string text = usage_text(args);  // "Usage: ./tests [OPTIONS] [FILTERS...]\n..."

#include <span>
#include <string>

#include "options/report_style_row.hpp"

namespace harness {

// `args` is the whole argument vector; its first element names the program ("..." if none).
std::string usage_text(std::span<const std::string> args, ReportStyles styles);

}  // namespace harness
