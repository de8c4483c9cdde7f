# The two commands of the README: `make test` and `make demo`. Both install what is missing
# first (scripts/setup.sh), then configure and build once in build/. `make demo` and
# `make install` need only the two programs: on a fresh checkout they install and build nothing
# of the tests.
SHELL := /bin/bash
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# The project's own builds treat warnings as errors; a plain cmake build does not.
DEV_FLAGS := -DQG_WERROR=ON
# Where `make install` puts the programs, the manual pages, the sample board and the documents.
PREFIX ?= /usr/local
# CTest's result lines only (its "Start" lines are left out): one line per test.
ONE_LINE_PER_TEST = | sed -u '/^ *Start  *[0-9]*: /d'

.PHONY: all setup configure build test demo programs install package package-check sanitize fuzz \
  bench clean format format-check

all: build

setup:
	@scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja $(DEV_FLAGS) -DQG_TESTS=ON -DQG_BENCH=ON $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@set -o pipefail; ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --timeout 300 \
	  $(ONE_LINE_PER_TEST)

# quizgate and qgset (and what installing them takes: the sample board). A build directory that
# is not configured yet is configured without the tests; one that is keeps its settings.
programs:
	@scripts/setup.sh programs
	@[ -f $(BUILD)/CMakeCache.txt ] || \
	  cmake -S . -B $(BUILD) -G Ninja -DQG_TESTS=OFF -DQG_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target quizgate qgset sample_board manual_pages

demo: programs
	@scripts/demo.sh $(BUILD)

# The programs go in stripped of their debugging information, as in the package.
install: programs
	@cmake --install $(BUILD) --prefix $(PREFIX) --strip

# The Debian package of a Release build, in build-package/; package-check also looks inside
# it: its Depends, its files, and the programs it holds answering --version.
package: setup
	@cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DQG_TESTS=OFF \
	  -DQG_BENCH=OFF $(DEV_FLAGS) >/dev/null
	@cmake --build build-package -j $(JOBS) --target quizgate qgset sample_board manual_pages
	@cd build-package && cpack -G DEB >/dev/null && ls -1 "$$PWD"/quizgate_*.deb

package-check: package
	@scripts/package_check.sh build-package

# The same tests built with clang under AddressSanitizer and UndefinedBehaviorSanitizer.
# The end-to-end tests run the door under faketime; the sanitizer's allocator reads the clock
# while it grows, and faketime's first clock call allocates, which deadlocks the door at start
# unless the allocator's timed release to the system is off.
SANITIZER_ASAN_OPTIONS = detect_leaks=1:allocator_release_to_os_interval_ms=-1
sanitize: setup
	@CXX=clang++ cmake -S . -B build-asan -G Ninja -DQG_SANITIZE=ON -DQG_BENCH=OFF $(DEV_FLAGS) >/dev/null
	@cmake --build build-asan -j $(JOBS)
	@set -o pipefail; ASAN_OPTIONS=$(SANITIZER_ASAN_OPTIONS) UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir build-asan -j $(JOBS) --output-on-failure --timeout 600 $(ONE_LINE_PER_TEST)

# Each libFuzzer target for FUZZ_SECONDS seconds.
FUZZ_SECONDS ?= 10
fuzz: setup
	@CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DQG_FUZZ=ON -DQG_TESTS=OFF -DQG_BENCH=OFF $(DEV_FLAGS) >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@scripts/fuzz.sh build-fuzz $(FUZZ_SECONDS)

bench: build
	@for b in $(BUILD)/*_bench; do [ -x "$$b" ] && "$$b"; done; true

# Every C++ source, laid out as the repository's .clang-format says.
SOURCES = $(shell find src tools tests fuzz bench -name '*.cpp' -o -name '*.h' | sort)

format: setup
	@clang-format -i $(SOURCES)

# Fails on (and names) any source that clang-format would change.
format-check: setup
	@clang-format --dry-run --Werror $(SOURCES)

clean:
	@rm -rf $(BUILD) build-asan build-fuzz build-package
