# The whole set-up from a fresh Debian 12: packages, configure, build, then the job.
JOBS ?= $(shell nproc)
ARGS ?=
FUZZ_TIME ?= 60
FUZZ_TARGETS = preferences savefile

.PHONY: setup build run test test-dev test-asan bench fuzz format clean

setup:
	@bash tools/setup.sh

build: setup
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

run: build
	build/release/bin/timberloop run $(ARGS)

test: test-dev test-asan

test-dev: setup
	cmake --preset dev >/dev/null
	cmake --build --preset dev -j $(JOBS)
	ctest --preset dev -j $(JOBS)

test-asan: setup
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: build
	build/release/bin/timberloop bench

# Each fuzz target runs FUZZ_TIME seconds from its seed corpus (fuzz/corpus/); findings land in build/fuzz/.
fuzz: setup
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p build/fuzz/work/$$t && \
	  echo "fuzz: $$t for $(FUZZ_TIME) s" && \
	  build/fuzz/bin/fuzz_$$t -max_total_time=$(FUZZ_TIME) -print_final_stats=1 -artifact_prefix=build/fuzz/ \
	    build/fuzz/work/$$t fuzz/corpus/$$t || exit 1; \
	done

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
