#pragma once
// The running test's own directory. Its own header, apart from <harness/harness.hpp>, because
// <filesystem> costs more to compile than the rest of the harness's headers together.
//
//   #include <harness/temp_dir.hpp>
//
//   HARNESS_TEST(writes_its_log) {
//       const std::filesystem::path log = harness::test_temp_dir() / "run.log";
//       ...
//   }

#include <filesystem>

#include "harness/context.hpp"

namespace harness {

// A directory of the running test's own, made at the first call and removed with everything
// in it once the test (its fixture included) has ended. Panics when it cannot be made. Works on
// the test's thread and on every thread it started with harness::spawn; elsewhere it panics.
std::filesystem::path test_temp_dir();

}  // namespace harness
