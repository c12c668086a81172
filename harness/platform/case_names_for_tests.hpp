#pragma once
// Readable names for the rows of table tests: the row's `what`, with every character that a
// test name cannot hold turned into an underscore.
//
//   INSTANTIATE_TEST_SUITE_P(Cases, MyTest, testing::Values(...),
//                            test_support::name_of_case<MyCase>);
//
// Only tests include this header.

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace harness::test_support {

template <class Case>
std::string name_of_case(const testing::TestParamInfo<Case>& info) {
    std::string name = info.param.what;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

}  // namespace harness::test_support
