#pragma once
// Identifiers that the declaring macros make: each use gets a number no other use shares, so
// that two declarations of one name in one file, or two captures on one line, never clash.
//
//   HARNESS_DETAIL_UNIQUE(harness_capture_)   // harness_capture_17
//   HARNESS_DETAIL_CAT(harness_test_fn_, id)  // the two pieces as one identifier

#define HARNESS_DETAIL_CAT_PIECES(a, b) a##b
#define HARNESS_DETAIL_CAT(a, b) HARNESS_DETAIL_CAT_PIECES(a, b)
#define HARNESS_DETAIL_UNIQUE(stem) HARNESS_DETAIL_CAT(stem, __COUNTER__)
