#pragma once
// Values shown and messages streamed in a file where std::ostream is only declared, as in a test
// file that includes nothing but the harness's headers. without_ostream_for_tests.cpp makes
// them; without_ostream_test.cpp, which includes <ostream>, checks them.

#include <iosfwd>
#include <string>
#include <vector>

namespace harness::without_ostream {

// Its operator<< is defined where <ostream> is included, as a type's own often is.
struct Streamed {
    int x;
};
std::ostream& operator<<(std::ostream& out, const Streamed& streamed);

struct Shown {
    const char* what;
    std::string text;
    std::string expected;
};

std::vector<Shown> value_texts();
std::vector<Shown> streamed_messages();

// The message streamed of `address` alone.
std::string streamed_address(const int* address);

}  // namespace harness::without_ostream
