"""The ported suite: a suite in the fixture-and-macro style, ported by the README's migration
table, passes in parallel; its twin, built against the cache with faults, shows every failure
text of the assertion macros and matchers."""

import json
import os
import re
import shutil
import unittest

from e2e_support import normalise, run

PORTED_SUITE = os.environ.get("PORTED_SUITE", "")
PORTED_SUITE_FAULTY = os.environ.get("PORTED_SUITE_FAULTY", "")
GATE = {"HARNESS_BOOTSTRAP": "1"}
CHECK_LOCATION = re.compile(r"failed a check at [^\n]+:\d+:\d+:")

TWIN_REPORT = r"""
running 16 tests
test CacheTest::counts_its_hits ... FAILED
test CacheTest::describes_itself ... FAILED
test CacheTest::evicts_the_least_recent/one ... ok
test CacheTest::evicts_the_least_recent/two ... FAILED
test CacheTest::finds_what_it_holds ... FAILED
test CacheTest::forgets_the_oldest ... FAILED
test CacheTest::keeps_its_weight_under_capacity ... FAILED
test CacheTest::keeps_recent_entries ... FAILED
test needs_a_large_page ... ignored, no large pages here
test rewrites_the_shared_file ... ok
test v1::Store::round_trips/large ... ok
test v1::Store::round_trips/small ... ok
test v2::Store::round_trips/large ... ok
test v2::Store::round_trips/small ... ok
test weights_are_unsigned ... FAILED
test writes_the_shared_file ... ok

failures:

---- CacheTest::counts_its_hits stdout ----

thread 'CacheTest::counts_its_hits' ({tid}) panicked at {location}:
assertion `|cache_.hit_rate() - 0.5| <= 1e-9` failed
      left: 0.3333333333333333
     right: 0.5
 tolerance: 1e-09
note: run with `HARNESS_BACKTRACE=1` environment variable to display a backtrace

---- CacheTest::describes_itself stdout ----

thread 'CacheTest::describes_itself' ({tid}) failed a check at {location}:
assertion `cache_.describe() matches expected` failed
   value: "lru(3)"
expected: starts with "cache("

thread 'CacheTest::describes_itself' ({tid}) failed a check at {location}:
assertion `cache_.describe() matches expected` failed
   value: "lru(3)"
expected: matches regex "cache\\([0-9]+ of [0-9]+\\)"

thread 'CacheTest::describes_itself' ({tid}) failed a check at {location}:
assertion `cache_.describe() matches expected` failed
   value: "lru(3)"
expected: (ends with ")") and (not (contains "lru"))

---- CacheTest::evicts_the_least_recent/two stdout ----

thread 'CacheTest::evicts_the_least_recent/two' ({tid}) failed a check at {location}:
assertion `small.keys().size() == capacity.size` failed: capacity 2
  left: 3
 right: 2

thread 'CacheTest::evicts_the_least_recent/two' ({tid}) failed a check at {location}:
assertion `small.keys() matches expected` failed
   value: ["c", "b", "a"]
expected: each element (!= "a")

---- CacheTest::finds_what_it_holds stdout ----

thread 'CacheTest::finds_what_it_holds' ({tid}) failed a check at {location}:
assertion `cache_.keys() matches expected` failed
   value: ["k3", "k2", "k1"]
expected: elements are ["k1", "k3", "k2"]

---- CacheTest::forgets_the_oldest stdout ----

thread 'CacheTest::forgets_the_oldest' ({tid}) failed a check at {location}:
assertion `cache_.keys() matches expected` failed
   value: ["big", "k3", "k2", "k1"]
expected: elements in any order are ["k2", "big", "k3"]

---- CacheTest::keeps_its_weight_under_capacity stdout ----

thread 'CacheTest::keeps_its_weight_under_capacity' ({tid}) panicked at {location}:
assertion `cache_.total_weight() <= kCacheSize + kCacheSize / 10` failed: key 109
  left: 1103
 right: 1100

---- CacheTest::keeps_recent_entries stdout ----

thread 'CacheTest::keeps_recent_entries' ({tid}) panicked at {location}:
assertion `cache.total_weight() <= kCacheSize` failed: after 30 inserts
  left: 2000
 right: 1000

---- weights_are_unsigned stdout ----

thread 'weights_are_unsigned' ({tid}) failed a check at {location}:
assertion failed: std::is_same_v<LruCache::weight_type, std::size_t>: weights never go below 0


failures:
    CacheTest::counts_its_hits
    CacheTest::describes_itself
    CacheTest::evicts_the_least_recent/two
    CacheTest::finds_what_it_holds
    CacheTest::forgets_the_oldest
    CacheTest::keeps_its_weight_under_capacity
    CacheTest::keeps_recent_entries
    weights_are_unsigned

test result: FAILED. 7 passed; 8 failed; 1 ignored; 0 measured; 0 filtered out; finished in {seconds}s

"""


def finished(program, args, env):
    result = run(program, args, env)
    shutil.rmtree(result.tmpdir, ignore_errors=True)
    return result


class PortedSuite(unittest.TestCase):
    def test_passes_in_parallel_every_time(self):
        for attempt in range(10):
            with self.subTest(attempt=attempt):
                result = finished(PORTED_SUITE, ["--format", "json", "-Z", "unstable-options"],
                                  {**GATE, "HARNESS_TEST_THREADS": "8"})
                self.assertEqual(result.status, 0, result.out + result.err)
                suite = json.loads(result.out.splitlines()[-1])
                self.assertEqual((suite["passed"], suite["failed"], suite["ignored"]),
                                 (15, 0, 1), result.out)

    def test_failing_twin_shows_each_failure_text(self):
        result = finished(PORTED_SUITE_FAULTY, ["--test-threads", "1"], GATE)
        self.assertEqual(result.status, 101, result.err)
        report = CHECK_LOCATION.sub("failed a check at {location}:", normalise(result.out))
        self.assertEqual(report, TWIN_REPORT)


if __name__ == "__main__":
    unittest.main()
