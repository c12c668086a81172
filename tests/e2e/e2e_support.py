"""Running the built executables and normalising what varies between runs."""

import atexit
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

STREAM_HOOK_RACE = os.environ.get("STREAM_HOOK_RACE", "")
STREAM_HOOK_RACE_SWEEP = os.environ.get("STREAM_HOOK_RACE_SWEEP", "")
VELK = os.environ.get("VELK", "")
E2E_PROGRAM = os.environ.get("E2E_PROGRAM", "")
SOURCE_ROOT = os.environ.get("SOURCE_ROOT", "")
# How many compilers or builds a test may run at once: scripts/test's job count, else one per
# processor.
JOBS = int(os.environ.get("TEST_JOBS") or os.cpu_count() or 2)

# The variables that change what the harness does; a test sets the ones it wants.
HARNESS_VARIABLES = (
    "HARNESS_BOOTSTRAP", "HARNESS_NOCAPTURE", "HARNESS_SHUFFLE", "HARNESS_SHUFFLE_SEED",
    "HARNESS_TEST_THREADS", "HARNESS_TEST_TIME_UNIT", "HARNESS_TEST_TIME_INTEGRATION",
    "HARNESS_TEST_TIME_DOCTEST", "HARNESS_MIN_STACK", "HARNESS_BACKTRACE", "VELK_FAULT",
    "TEST_TOTAL_SHARDS", "TEST_SHARD_INDEX", "TEST_SHARD_STATUS_FILE", "XML_OUTPUT_FILE",
    "RACE_SWEEP_DELAYS_MS", "RACE_SWEEP_TRIALS",
)

# Where the test command counts reruns (scripts/test_stage sets it): one line per rerun.
RERUN_LOG = os.environ.get("TEST_RERUN_LOG", "")


def record_rerun(cause, shown):
    """Shows on standard error that a run is run again, for `cause`, which the run's output
    showed, with what the run printed (`shown`); and counts the rerun where the test command
    reports reruns."""
    sys.stderr.write(f"run again, as {cause}; the run printed:\n{shown}\n")
    if RERUN_LOG:
        with open(RERUN_LOG, "a") as log:
            log.write(f"{cause}\n")


UNSTABLE = ["-Z", "unstable-options"]
JUNIT_SCHEMA = os.path.join(SOURCE_ROOT, "tests", "data", "jenkins-xunit-junit-10.xsd")


def sh(*args, env=None, check=True, timeout=600, cwd=None):
    """Runs a command of the build's tools; fails with its output when `check` and it fails."""
    completed = subprocess.run(args, capture_output=True, text=True, env=env, timeout=timeout,
                               cwd=cwd)
    if check and completed.returncode != 0:
        raise AssertionError(f"{args} failed:\n{completed.stdout}\n{completed.stderr}")
    return completed


def readme():
    with open(os.path.join(SOURCE_ROOT, "README.md")) as f:
        return f.read()


def readme_block(marker):
    """The fenced block right after the README's `<!-- marker -->` line."""
    return re.search(r"<!-- " + re.escape(marker) + r" -->\n```[a-z]*\n(.*?)```", readme(), re.S)[1]


def installed_package(prefix):
    """(scratch directory, install prefix in it): the build, installed as a user installs it.
    The caller removes the scratch directory."""
    scratch = tempfile.mkdtemp(prefix=prefix)
    install = os.path.join(scratch, "prefix")
    sh("cmake", "--install", os.environ.get("BUILD_DIR", ""), "--prefix", install)
    return scratch, install


def validate_junit(test, path):
    """Fails `test` unless the JUnit file at `path` validates; skips it without xmllint."""
    if shutil.which("xmllint") is None:
        test.skipTest("xmllint is not installed")
    checked = subprocess.run(["xmllint", "--noout", "--schema", JUNIT_SCHEMA, path],
                             capture_output=True, text=True)
    test.assertEqual(checked.returncode, 0, checked.stderr)


# Debian's Python, which has Debian's junitparser package.
DEBIAN_PYTHON = "/usr/bin/python3"
# What every junitparser script starts with: the document of its argument, as a list of suites.
JUNITPARSER_OPENING = r"""
import json, sys
from junitparser import JUnitXml, Failure, Skipped
xml = JUnitXml.fromfile(sys.argv[1])
suites = list(xml) if hasattr(xml, "__iter__") else [xml]
"""


def read_with_junitparser(test, path, script):
    """What `script`, after the opening above, prints as JSON of the JUnit file at `path`;
    skips `test` without Debian's junitparser."""
    if not os.path.exists(DEBIAN_PYTHON):
        test.skipTest("Debian's python3 is not installed")
    read = subprocess.run([DEBIAN_PYTHON, "-c", JUNITPARSER_OPENING + script, path],
                          capture_output=True, text=True, timeout=60)
    if "No module named 'junitparser'" in read.stderr:
        test.skipTest("python3-junitparser is not installed")
    test.assertEqual(read.returncode, 0, read.stderr)
    return json.loads(read.stdout)


def report_styles(usage):
    """The report styles that a usage text offers to --format, in its order."""
    return re.search(r"\n        --format (\S+)\n", usage).group(1).split("|")


def format_choices(styles):
    """The styles as the error for a bad --format lists them: "a, b or c"."""
    return styles[0] if len(styles) == 1 else ", ".join(styles[:-1]) + " or " + styles[-1]


class Run:
    def __init__(self, completed, tmpdir):
        self.status = completed.returncode
        self.stdout = completed.stdout
        self.stderr = completed.stderr
        self.tmpdir = tmpdir

    @property
    def out(self):
        return self.stdout.decode("utf-8", "replace")

    @property
    def err(self):
        return self.stderr.decode("utf-8", "replace")


def clean_environment(**overrides):
    env = {k: v for k, v in os.environ.items() if k not in HARNESS_VARIABLES}
    env.update(overrides)
    return env


# The TMPDIRs that run() made: kept while the test looks at what a run left there, removed when
# the test program ends.
_run_tmpdirs = []
atexit.register(lambda: [shutil.rmtree(d, ignore_errors=True) for d in _run_tmpdirs])


def run(program, args=(), env=None, cwd=None, timeout=120, argv0=None):
    """Runs `program` with a temporary directory of its own as TMPDIR."""
    tmpdir = tempfile.mkdtemp(prefix="e2e-tmp-")
    _run_tmpdirs.append(tmpdir)
    environment = clean_environment(**(env or {}))
    environment["TMPDIR"] = tmpdir
    completed = subprocess.run(
        [argv0 or program, *args], executable=program, env=environment, cwd=cwd,
        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
        timeout=timeout)
    return Run(completed, tmpdir)


def normalise(text):
    """Replaces run times, thread ids and panic locations by fixed markers."""
    text = re.sub(r"finished in \d+\.\d\ds", "finished in {seconds}s", text)
    text = re.sub(r"<\d+\.\d{3}s>", "<{seconds}s>", text)
    text = re.sub(r"thread '([^']*)' \(\d+\)", r"thread '\1' ({tid})", text)
    text = re.sub(r"panicked at [^\n]+:\d+:\d+:", "panicked at {location}:", text)
    text = re.sub(r'"exec_time": [0-9.]+', '"exec_time": {seconds}', text)
    text = re.sub(r'time="[0-9.]+"', 'time="{seconds}"', text)
    return text


def leftover_entries(tmpdir):
    """What a run left in its temporary directory."""
    return sorted(os.listdir(tmpdir))


def processes_with(variable):
    """Ids of the live processes whose environment holds `variable` ("NAME=value")."""
    marker = variable.encode()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if marker in f.read().split(b"\0"):
                    yield int(entry)
        except OSError:
            continue  # ended meanwhile, or not ours to look at


def processes_of(program, tmpdir):
    """Ids of the live processes of `program` whose TMPDIR is `tmpdir`. A zombie has no
    executable to read, so it counts as ended."""
    executable = os.path.realpath(program)
    return [pid for pid in processes_with(f"TMPDIR={tmpdir}")
            if os.path.realpath(f"/proc/{pid}/exe") == executable]


def windows_programs_in(prefix, names):
    """(pid, name) of the live host processes that run one of the Windows programs `names`
    (lower case, such as "velk.exe") under Wine in `prefix`."""
    found = []
    for pid in processes_with(f"WINEPREFIX={prefix}"):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                first = f.read().split(b"\0")[0].decode("utf-8", "replace")
            with open(f"/proc/{pid}/stat") as f:
                if f.read().rsplit(")", 1)[1].split()[0] == "Z":
                    continue
        except OSError:
            continue
        name = re.split(r"[\\/]", first)[-1].lower()
        if name in names:
            found.append((pid, name))
    return found
