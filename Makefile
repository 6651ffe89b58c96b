# A thin front over CMake. `make`, `make demo`, `make install` and `make package` build the
# program alone and need only CMake and a C++20 compiler; the tests need GoogleTest too.
PREFIX ?= /usr/local
DESTDIR ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build demo test debug asan fuzz install uninstall package clean bench windows test-windows tidy format format-check

all: build

build/CMakeCache.txt:
	cmake --preset default

# The program and its manual page, nothing else.
build: build/CMakeCache.txt
	cmake --build build -j $(JOBS) --target zorbu

demo: build
	sh examples/run-demo.sh build

# A folder configured without GoogleTest is configured again, as it may have been installed
# since; still without it, the tests are refused with what to install.
# $(call require_tests,FOLDER,DEBIAN_PACKAGE)
define require_tests
	@grep -qx 'ZORBU_TESTS_FOUND:INTERNAL=ON' $(1)/CMakeCache.txt || cmake $(1) >/dev/null
	@grep -qx 'ZORBU_TESTS_FOUND:INTERNAL=ON' $(1)/CMakeCache.txt || { \
		echo "make: the tests in $(1) need GoogleTest, which was not found" \
			"(Debian: apt-get install $(2)), or ZORBU_TESTS is OFF there." >&2; exit 1; }
endef

test: build/CMakeCache.txt
	$(call require_tests,build,libgtest-dev)
	cmake --build build -j $(JOBS)
	ctest --test-dir build --output-on-failure -j $(JOBS)

# The tests in a Debug build without optimisation, for a debugger.
build-debug/CMakeCache.txt:
	cmake --preset debug

debug: build-debug/CMakeCache.txt
	$(call require_tests,build-debug,libgtest-dev)
	cmake --build build-debug -j $(JOBS)
	ctest --test-dir build-debug --output-on-failure -j $(JOBS)

build-asan/CMakeCache.txt:
	cmake --preset asan

asan: build-asan/CMakeCache.txt
	$(call require_tests,build-asan,libgtest-dev)
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

build-release/CMakeCache.txt:
	cmake --preset release

# zorbu against the least work that makes the same list, on synthetic host trees (Release).
bench: build-release/CMakeCache.txt
	cmake --build build-release -j $(JOBS) --target zorbu make_bench_tree freedl_limit run_timed
	bash bench/run_bench.sh build-release

# Each fuzz target for FUZZ_SECONDS seconds, all at once, in their own clang build.
FUZZ_SECONDS ?= 60

build-fuzz/CMakeCache.txt:
	cmake --preset fuzz

fuzz: build-fuzz/CMakeCache.txt
	cmake --build build-fuzz -j $(JOBS)
	bash fuzz/run_fuzz.sh build-fuzz $(FUZZ_SECONDS)

# Windows: zorbu.exe cross-built with MinGW-w64 in build-win. Its unit tests run under wine;
# its end-to-end tests are the native ones, from WINDOWS_DRIVER_BUILD, driving it through wine.
WINDOWS_DRIVER_BUILD ?= build

build-win/CMakeCache.txt:
	cmake --preset windows

windows: build-win/CMakeCache.txt
	cmake --build build-win -j $(JOBS)

# A driver folder other than build/ is configured like it.
%/CMakeCache.txt:
	cmake --preset default -B $*

test-windows: windows $(WINDOWS_DRIVER_BUILD)/CMakeCache.txt
	$(call require_tests,build-win,googletest)
	$(call require_tests,$(WINDOWS_DRIVER_BUILD),libgtest-dev)
	cmake --build $(WINDOWS_DRIVER_BUILD) -j $(JOBS) --target generator_tests generator_screen_tests
	bash tests/support/windows_tests.sh build-win $(WINDOWS_DRIVER_BUILD) $(JOBS)

# The naming rule of doc/STYLE.md, as .clang-tidy writes it, over every file of the repository
# that a build compiles: the default build's, and the Windows build's when build-win is
# configured. Compiler warnings are the builds' own concern, so clang's are left out here.
CLANG_TIDY ?= clang-tidy
MINGW_CXX_HEADERS ?= $(firstword $(wildcard /usr/lib/gcc/x86_64-w64-mingw32/*-posix/include/c++))
WINDOWS_TIDY_ARGUMENTS = --extra-arg=--target=x86_64-w64-mingw32 \
	--extra-arg=-isystem$(MINGW_CXX_HEADERS) \
	--extra-arg=-isystem$(MINGW_CXX_HEADERS)/x86_64-w64-mingw32

# The folder is configured again first, so its compile database lists the files as they are now.
# Findings and parse errors go to standard output; the counts of hidden warnings are dropped.
# $(call tidy_over,BUILD_FOLDER,MORE_ARGUMENTS)
define tidy_over
	cmake $(1) >/dev/null
	sed -n 's/^  "file": "\(.*\)",\{0,1\}$$/\1/p' $(1)/compile_commands.json | grep '^$(CURDIR)/' | \
		xargs -P $(JOBS) -n 8 $(CLANG_TIDY) -p $(1) --quiet --extra-arg=-w $(2) 2>/dev/null
endef

tidy: build/CMakeCache.txt
	$(call tidy_over,build,)
	$(if $(wildcard build-win/CMakeCache.txt),$(call tidy_over,build-win,$(WINDOWS_TIDY_ARGUMENTS)))

# Every C++ file the repository keeps, laid out by .clang-format: `make format` rewrites them,
# `make format-check` only says which differ.
CLANG_FORMAT ?= clang-format
FORMATTED = $(shell git ls-files '*.cpp' '*.h')

format:
	$(CLANG_FORMAT) -i $(FORMATTED)

format-check:
	@$(CLANG_FORMAT) --dry-run -Werror $(FORMATTED)

# PREFIX and DESTDIR as GNU tools take them; uninstall removes what install puts there.
install: build
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)" --strip

uninstall: build
	DESTDIR="$(DESTDIR)" sh build/uninstall.sh "$(PREFIX)"

# build/zorbu_<version>_<architecture>.deb
package: build
	cd build && cpack -G DEB

clean:
	rm -rf build build-debug build-asan build-release build-fuzz build-win
