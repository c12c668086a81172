#pragma once
// The name of the machine the process runs on, as reports for CI servers give it.
//
//   std::string host = platform::host_name();  // "build-07", or "localhost"

#include <string>

namespace harness::platform {

// The system's name for this machine as UTF-8; "localhost" when it cannot tell or gives a
// name that is not valid text.
std::string host_name();

}  // namespace harness::platform
