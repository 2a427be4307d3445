# The whole set-up from a fresh Debian 12: packages, configure, build, then the job.
JOBS ?= $(shell nproc)
ARGS ?=
FUZZ_TIME ?= 60
# Large enough for the deep seeds in fuzz/corpus/ (nesting far past the stores' depth limit).
FUZZ_MAX_LEN ?= 262144

.PHONY: setup build run seeds play test test-dev test-asan bench fuzz fuzz-one killtest soak format clean

setup:
	@bash tools/setup.sh

build: setup
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

# The autopilot plays the whole cycle (levels 1-5 and back into scene 1) from a fresh save in a
# scratch data folder, the simulated ad network given ids of its own, and prints the table; non-zero
# when it gets stuck. RUN_UNTIL="--until-level 3" stops earlier.
RUN_UNTIL ?=
run: build
	@rm -rf build/run-data && mkdir -p build/run-data
	build/release/bin/timberloop run --autopilot --simulated-ads $(RUN_UNTIL) --data-dir build/run-data $(ARGS)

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

# Each fuzz target runs FUZZ_TIME seconds from its seed corpus (fuzz/corpus/, and the shipped content
# where it is of the target's kind); new inputs go to build/fuzz/work/, findings to build/fuzz/.
# FUZZ_TARGETS picks some of them; FUZZ_JOBS runs that many at once (at the lowest priority).
FUZZ_TARGETS ?= preferences savefile scene content_scene content_template content_upgrades content_requests tracks settings
FUZZ_JOBS ?= 1
fuzz_seeds_preferences = fuzz/corpus/preferences
fuzz_seeds_savefile = fuzz/corpus/savefile
fuzz_seeds_scene = fuzz/corpus/scene
fuzz_seeds_content_scene = content/scenes
fuzz_seeds_content_template = content/templates
fuzz_seeds_content_upgrades = fuzz/corpus/upgrades
fuzz_seeds_content_requests = fuzz/corpus/requests
fuzz_seeds_tracks = content/tracks
fuzz_seeds_settings = fuzz/corpus/settings
fuzz_flags_scene = -dict=fuzz/scene.dict
fuzz_flags_content_scene = -dict=fuzz/scene.dict
fuzz_flags_content_template = -dict=fuzz/scene.dict

fuzz:
	@bash tools/setup.sh fuzz
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS)
	@printf '%s\n' $(FUZZ_TARGETS) | xargs -P $(FUZZ_JOBS) -I{} $(MAKE) --no-print-directory fuzz-one FUZZ_TARGET={}

fuzz-one:
	@mkdir -p build/fuzz/work/$(FUZZ_TARGET) build/fuzz/logs
	@echo "fuzz: $(FUZZ_TARGET) for $(FUZZ_TIME) s (log: build/fuzz/logs/$(FUZZ_TARGET).log)"
	@nice -n 19 build/fuzz/bin/fuzz_$(FUZZ_TARGET) -max_total_time=$(FUZZ_TIME) -max_len=$(FUZZ_MAX_LEN) \
	  -print_final_stats=1 -artifact_prefix=build/fuzz/$(FUZZ_TARGET)- $(fuzz_flags_$(FUZZ_TARGET)) \
	  build/fuzz/work/$(FUZZ_TARGET) $(fuzz_seeds_$(FUZZ_TARGET)) > build/fuzz/logs/$(FUZZ_TARGET).log 2>&1 \
	  || { tail -n 40 build/fuzz/logs/$(FUZZ_TARGET).log; exit 1; }
	@grep -E '^stat::number_of_executed_units|^Done' build/fuzz/logs/$(FUZZ_TARGET).log | sed 's/^/fuzz: $(FUZZ_TARGET): /'

# SIGKILL at KILLS seeded random moments of a run that saves often; the stores and the coins are checked
# after every kill (docs/reliability.md). KILL_CHILD replaces the child command ({data}: its folder).
KILLS ?= 1000
KILL_JOBS ?= 3
KILL_SEED ?= 1
KILL_CHILD ?=
killtest: build
	nice -n 10 build/release/bin/timberloop killtest --kills $(KILLS) --jobs $(KILL_JOBS) --seed $(KILL_SEED) \
	  $(if $(KILL_CHILD),-- $(KILL_CHILD))

# A long run under the address and undefined-behaviour sanitizers, the invariants checked every game
# minute: the autopilot plays from a fresh save (SOAK_INPUT=TRACK replays a track instead).
SOAK_SECONDS ?= 36000
SOAK_INPUT ?=
soak: setup
	cmake --preset asan >/dev/null
	cmake --build --preset asan -j $(JOBS) --target timberloop
	nice -n 10 build/asan/bin/timberloop run --data-dir $$(mktemp -d) $(if $(SOAK_INPUT),--input $(SOAK_INPUT),--autopilot) \
	  --seconds $(SOAK_SECONDS) --check-every 60 --save-every 60

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
