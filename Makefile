# A thin front over CMake: `make demo`, `make test`, `make`, `make install`.
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build demo test asan install clean bench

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

install: build
	cmake --install build --prefix $(PREFIX)

clean:
	rm -rf build build-asan build-release
