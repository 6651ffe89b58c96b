# A thin front over CMake: `make demo`, `make test`, `make`, `make install`.
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build demo test asan fuzz install clean bench windows test-windows

all: build

build/CMakeCache.txt:
	cmake --preset default

build: build/CMakeCache.txt
	cmake --build build -j $(JOBS)

demo: build
	sh examples/run-demo.sh build

test: build
	ctest --test-dir build --output-on-failure -j $(JOBS)

build-asan/CMakeCache.txt:
	cmake --preset asan

asan: build-asan/CMakeCache.txt
	cmake --build build-asan -j $(JOBS)
	ctest --test-dir build-asan --output-on-failure -j $(JOBS)

build-release/CMakeCache.txt:
	cmake --preset release

# zorbu against the least work that makes the same list, on synthetic host trees (Release).
bench: build-release/CMakeCache.txt
	cmake --build build-release -j $(JOBS) --target zorbu make_bench_host freedl_limit run_timed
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
	cmake --build $(WINDOWS_DRIVER_BUILD) -j $(JOBS) --target generator_tests generator_screen_tests
	bash tests/support/windows_tests.sh build-win $(WINDOWS_DRIVER_BUILD) $(JOBS)

install: build
	cmake --install build --prefix $(PREFIX)

clean:
	rm -rf build build-asan build-release build-fuzz build-win
