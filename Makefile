# The two commands a newcomer needs: `make run` and `make test`.
JOBS ?= $(shell nproc)
BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
FUZZ_RUNS ?= 20000
FUZZ_SEED ?= 1
PREFIX ?= /usr/local

.PHONY: deps build run test install test-sanitize fuzz-smoke bench clean

deps:
	scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/velmora

test: build
	scripts/with-sound-server ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# `make install PREFIX=$HOME/.local` for one user; DESTDIR stages a package.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The leak checker's suppressions are checked first: a leak made in a slot
# must still be reported.
test-sanitize: deps
	scripts/check-leak-reports
	cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON
	cmake --build build-sanitize -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1 \
	  scripts/with-sound-server ctest --test-dir build-sanitize --output-on-failure -j $(JOBS)

fuzz-smoke: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS)
	scripts/run-fuzzers build-fuzz $(FUZZ_RUNS) $(FUZZ_SEED)

bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BENCH=ON
	cmake --build build-bench -j $(JOBS)
	scripts/run-benches build-bench

clean:
	rm -rf build build-sanitize build-fuzz build-bench
