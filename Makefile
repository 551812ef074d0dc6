# The whole set-up: `make run` builds and starts the editor, `make test` builds
# and runs every test. Both install the Debian packages they need first.
BUILD       ?= build
BUILD_ASAN  ?= build-asan
BUILD_BENCH ?= build-bench
BUILD_FUZZ  ?= build-fuzz
FUZZ_SECONDS ?= 600
FUZZ_JOBS   ?= 3
JOBS        ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps test-deps fuzz-deps build run test test-sanitize bench fuzz fuzz-run clean

all: build

deps:
	@scripts/install-deps.sh

test-deps:
	@scripts/install-deps.sh --test

fuzz-deps:
	@scripts/install-deps.sh --fuzz

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)

run: build
	$(abspath $(BUILD))/tavrel $(ARGS)

test: test-deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j$(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# The same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
# GTK keeps memory until the process ends, so leak detection is off.
test-sanitize: test-deps
	cmake -S . -B $(BUILD_ASAN) -DTAVREL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)
	cmake --build $(BUILD_ASAN) -j$(JOBS)
	cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:halt_on_error=1 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j$(JOBS)

bench: test-deps
	cmake -S . -B $(BUILD_BENCH) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD_BENCH) -j$(JOBS)
	bench/run-all.sh $(abspath $(BUILD_BENCH))

# The libFuzzer programs of fuzz/, built with clang; not part of `make test`.
fuzz: fuzz-deps
	cmake -S . -B $(BUILD_FUZZ) -DTAVREL_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD_FUZZ) -j$(JOBS) --target tavrel_fuzz

# Runs every fuzz program for FUZZ_SECONDS, FUZZ_JOBS of them at a time.
fuzz-run: fuzz
	fuzz/run-all.sh $(abspath $(BUILD_FUZZ)) $(FUZZ_SECONDS) $(FUZZ_JOBS)

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_BENCH) $(BUILD_FUZZ)
