# The stages of scripts/test and what each waits for, run by it as `make -j N -f` this file.
# The builds share make's job server (their recipes start with +), so N bounds the compile
# jobs of every stage together, and each takes more of them when the others need fewer. The
# Windows build comes first, so that it runs beside the builds that use every core.
.PHONY: all
all: windows.tests race.tests default.tests matrix libcxx release.tests asan.tests tsan.tests \
     clang14.tests fuzz.tests

BUILDS := windows.build default.build release.build asan.build tsan.build clang14.build \
          fuzz.build
TESTS := $(BUILDS:.build=.tests)
.PHONY: $(BUILDS) $(TESTS) matrix libcxx race.tests

# The libc++ build runs its tests itself, as scripts/libcxx does alone.
$(BUILDS) matrix libcxx:
	+@scripts/test_stage $@

# Each preset's tests need its build; the Windows tests compare with the Linux build's programs.
$(TESTS): %.tests: %.build
	@scripts/test_stage $@
# The tests that depend on the race check's fixed windows (500 ms for the listener's info file)
# run once every build and every other test is done: beside builds that take every core, a
# listener misses them. Wine's tests come last, alone, for the same reason, and since Wine's
# own end of a process under such load at times breaks its line to the Wine server.
race.tests: | $(filter-out windows.tests,$(TESTS)) matrix libcxx
	@scripts/test_stage $@
windows.tests: default.build | race.tests
