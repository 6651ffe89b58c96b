# A thin front over CMake. `make`, `make demo`, `make install` and `make package` build the
# program alone and need only CMake and a C++20 compiler; the tests need GoogleTest too.
PREFIX ?= /usr/local
DESTDIR ?=
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build demo test asan fuzz install uninstall package clean bench windows test-windows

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
	cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DZORBU_FUZZ=ON -DZORBU_SANITIZE=ON -DZORBU_TESTS=OFF

fuzz: build-fuzz/CMakeCache.txt
	cmake --build build-fuzz -j $(JOBS)
	bash fuzz/run_fuzz.sh build-fuzz $(FUZZ_SECONDS)

# Windows: zorbu.exe cross-built with MinGW-w64 in build-win. Its unit tests run under wine;
# its end-to-end tests are the native ones, from WINDOWS_DRIVER_BUILD, driving it through wine.
WINDOWS_DRIVER_BUILD ?= build

build-win/CMakeCache.txt:
	cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo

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

# PREFIX and DESTDIR as GNU tools take them; uninstall removes what install puts there.
install: build
	DESTDIR="$(DESTDIR)" cmake --install build --prefix "$(PREFIX)" --strip

uninstall: build
	DESTDIR="$(DESTDIR)" sh build/uninstall.sh "$(PREFIX)"

# build/zorbu_<version>_<architecture>.deb
package: build
	cd build && cpack -G DEB

clean:
	rm -rf build build-asan build-release build-fuzz build-win
