# make run: install what is missing, build a release, install it into build/dist and start the game.
# make test: install what is missing, build with sanitizers and run every test.
# make test-tsan: build the threaded libraries' test programs with ThreadSanitizer and run them (part of make test).
# make bench: build the benchmarks (release) into build/bench.
# make format-check: every C++ source laid out as .clang-format says (run by make test).
# make layer-check: no program includes another program's folder (tools/check-layers.sh; run by
#   make test).
# make fuzz: build the libFuzzer targets (clang, build/fuzz) and run each for FUZZ_SECONDS (300);
#   make test runs them for 5 seconds each from a fixed seed (FUZZ_SEED=1), so that it goes the
#   same way on every machine.

JOBS ?= $(shell nproc)
TEST_DIR := build/test
RELEASE_DIR := build/release
BENCH_DIR := build/bench
TSAN_DIR := build/tsan
FUZZ_DIR := build/fuzz
FUZZ_SECONDS ?= 300
FUZZ_SEED ?= 0
DIST_DIR := $(CURDIR)/build/dist
# The checking builds (sanitizers, ThreadSanitizer, fuzz) compile each target's sources in batches
# of a few files (CMake's unity build), which halves their compile time; the release build of make
# run and make bench compiles file by file, so every source still has to build on its own.
UNITY := -DCMAKE_UNITY_BUILD=ON


.PHONY: run test test-tsan bench packages format-check layer-check fuzz fuzz-run

packages:
	bash tools/install-packages.sh

run: packages
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUELLAN_TESTS=OFF -DCMAKE_INSTALL_PREFIX=$(DIST_DIR)
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	cmake --install $(RELEASE_DIR)
	@if [ -x $(DIST_DIR)/Quellan ]; then \
	  cd $(DIST_DIR) && ./Quellan; \
	else \
	  echo "The game program is not built yet: build/dist holds the libraries and data built so far."; \
	fi

test: packages format-check layer-check
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUELLAN_SANITIZE=ON $(UNITY)
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && \
	  QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 600
	$(MAKE) --no-print-directory test-tsan
	$(MAKE) --no-print-directory fuzz-run FUZZ_SECONDS=5 FUZZ_SEED=1

# Only the test programs listed in QUELLAN_TSAN_TESTS (CMakeLists.txt) are built here. A report
# fails the run. Address-space randomisation is turned off for the run where the system allows
# it: the sanitizer's fixed memory layout cannot live with the widest randomisation of newer
# kernels.
NO_ASLR = $(shell setarch $$(uname -m) -R true >/dev/null 2>&1 && echo setarch $$(uname -m) -R)
test-tsan: packages
	cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELLAN_TSAN=ON $(UNITY)
	cmake --build $(TSAN_DIR) --target tsan_tests -j $(JOBS)
	cd $(TSAN_DIR) && \
	  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  $(NO_ASLR) ctest --output-on-failure -j $(JOBS) --timeout 600

fuzz: packages
	$(MAKE) --no-print-directory fuzz-run FUZZ_SECONDS=$(FUZZ_SECONDS)

# The fuzz build holds only the fuzz targets and the libraries they link.
fuzz-run:
	cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug $(UNITY) \
	  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
	  -DQUELLAN_TESTS=OFF -DQUELLAN_FUZZ=ON -DQUELLAN_FUZZ_SECONDS=$(FUZZ_SECONDS) \
	  -DQUELLAN_FUZZ_SEED=$(FUZZ_SEED)
	cmake --build $(FUZZ_DIR) --target fuzzers -j $(JOBS)
	cd $(FUZZ_DIR) && \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout $$(( $(FUZZ_SECONDS) + 120 ))

bench: packages
	cmake -S . -B $(BENCH_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUELLAN_TESTS=OFF -DQUELLAN_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS)
	@echo "Benchmarks are in $(BENCH_DIR)/bench"

format-check: packages
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror

layer-check:
	bash tools/check-layers.sh
