#pragma once
// The version of the harness library a program is linked with, "major.minor.patch" as its
// CMake package (find_package(harness 1.0)) and its pkg-config file give it. Versions of one
// major number keep the public API of this folder.
//
//   std::cout << "harness " << harness::version() << '\n';

#include <string_view>

namespace harness {

std::string_view version();

}  // namespace harness
