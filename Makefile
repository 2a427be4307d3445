# The whole set-up from a fresh Debian 12: packages, configure, build, then the job.
JOBS ?= $(shell nproc)
ARGS ?=
FUZZ_SECONDS ?= 60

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

# The scene loader under libFuzzer for FUZZ_SECONDS; new inputs go to build/fuzz/corpus, findings to build/fuzz/.
fuzz:
	@bash tools/setup.sh fuzz
	cmake --preset fuzz >/dev/null
	cmake --build --preset fuzz -j $(JOBS) --target scene_loader_fuzz
	mkdir -p build/fuzz/corpus
	build/fuzz/bin/scene_loader_fuzz -max_total_time=$(FUZZ_SECONDS) -dict=fuzz/scene.dict \
		-artifact_prefix=build/fuzz/ build/fuzz/corpus fuzz/corpus

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
