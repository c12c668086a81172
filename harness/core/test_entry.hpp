#pragma once
// One selected test: a copy of its descriptor (selection may clear `ignore`), its kind, and
// whether the report pads its name on the right.

#include "harness/descriptor.hpp"

namespace harness {

enum class EntryKind { plain, bench, bench_as_test };

struct TestEntry {
    TestDescriptor desc;
    EntryKind kind = EntryKind::plain;
    bool pad_on_right = false;  // set only for benchmark functions run as benchmarks
};

}  // namespace harness
