#pragma once
// The descriptor the report writes standard output to, for the POSIX units that must write
// where it goes: STDOUT_FILENO, or its private copy once keep_stdout_private() has run.

namespace harness::platform {

int report_output_descriptor();

}  // namespace harness::platform
