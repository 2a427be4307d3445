# The whole set-up from a fresh Debian 12: packages, configure, build, then the job.
JOBS ?= $(shell nproc)
ARGS ?=
FUZZ_TIME ?= 60
# Large enough for the deep seeds in fuzz/corpus/ (nesting far past the stores' depth limit).
FUZZ_MAX_LEN ?= 262144

.PHONY: setup build run seeds play test test-dev test-asan bench fuzz format clean

setup:
	@bash tools/setup.sh

build: setup
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

# The autopilot plays the whole cycle (levels 1-5 and back into scene 1) from a fresh save in a
# scratch data folder and prints the table; non-zero when it gets stuck or the cycle is not played.
run: build
	@rm -rf build/run-data && mkdir -p build/run-data
	build/release/bin/timberloop run --autopilot --data-dir build/run-data $(ARGS)

# The whole cycle in SEEDS seeds (default 20), each from a fresh save: the median and worst game
# time per level, and every seed that did not play the cycle through.
SEEDS ?= 20
seeds: build
	@bash tools/cycle-seeds.sh build/release/bin/timberloop $(SEEDS) $(ARGS)

# The game in a window (F1: the overlay); ARGS="Level2" opens another scene.
play: build
	build/release/bin/timberloop play $(ARGS)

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

# Each fuzz target runs FUZZ_TIME seconds from its seed corpus (fuzz/corpus/); new inputs go to
# build/fuzz/work/, findings to build/fuzz/.
fuzz:
	@bash tools/setup.sh fuzz
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	@for t in preferences savefile; do \
	  mkdir -p build/fuzz/work/$$t && echo "fuzz: $$t for $(FUZZ_TIME) s" && \
	  build/fuzz/bin/fuzz_$$t -max_total_time=$(FUZZ_TIME) -max_len=$(FUZZ_MAX_LEN) -print_final_stats=1 -artifact_prefix=build/fuzz/ \
	    build/fuzz/work/$$t fuzz/corpus/$$t || exit 1; \
	done
	mkdir -p build/fuzz/work/scene
	build/fuzz/bin/scene_loader_fuzz -max_total_time=$(FUZZ_TIME) -dict=fuzz/scene.dict -print_final_stats=1 \
		-artifact_prefix=build/fuzz/ build/fuzz/work/scene fuzz/corpus/scene

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
