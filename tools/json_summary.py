#!/usr/bin/env python3
"""Reads a JSON event stream on standard input, rebuilds the run's counts from the test and
bench events, and checks them against the closing suite event.

Prints the rebuilt counts as one JSON object; exits 0 when they agree with the suite event,
1 when they do not, 2 when the stream is malformed (a line that is not JSON, no suite end).

    my_tests -Z unstable-options --format json | tools/json_summary.py
"""

import json
import sys

COUNTED = ("passed", "failed", "ignored", "measured")
RESULT_COUNT = {"ok": "passed", "failed": "failed", "ignored": "ignored"}


def summarise(lines):
    counts = dict.fromkeys(COUNTED, 0)
    suite_end = None
    for number, line in enumerate(lines, 1):
        if not line.startswith("{"):
            continue  # a test that runs without capture may print between the events
        try:
            event = json.loads(line)
        except json.JSONDecodeError as error:
            raise ValueError(f"line {number} is not JSON: {error}") from None
        if event.get("type") == "bench":
            counts["measured"] += 1
        elif event.get("type") == "test" and event.get("event") in RESULT_COUNT:
            counts[RESULT_COUNT[event["event"]]] += 1
        elif event.get("type") == "suite" and event.get("event") in ("ok", "failed"):
            suite_end = event
    if suite_end is None:
        raise ValueError("the stream has no closing suite event")
    return counts, suite_end


def main():
    try:
        counts, suite_end = summarise(sys.stdin)
    except ValueError as error:
        print(f"json_summary: {error}", file=sys.stderr)
        return 2
    print(json.dumps(counts))
    agrees = all(counts[k] == suite_end[k] for k in COUNTED)
    agrees = agrees and (suite_end["event"] == "ok") == (counts["failed"] == 0)
    if not agrees:
        print(f"json_summary: the suite event says {json.dumps(suite_end)}", file=sys.stderr)
    return 0 if agrees else 1


if __name__ == "__main__":
    sys.exit(main())
