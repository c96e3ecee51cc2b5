# The two commands of the README. Everything else is CMake presets.
JOBS ?= $(shell nproc)

.PHONY: play test build deps asan bench clean

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)

# The game in a window (needs a display). ARGS passes options: make play ARGS="--screen 720x1280".
play: build
	./build/release/app/hoops $(ARGS)

test: deps
	@cmake --preset debug >/dev/null
	@cmake --build --preset debug -j $(JOBS)
	@ctest --preset debug -j $(JOBS)

asan: deps
	@cmake --preset asan >/dev/null
	@cmake --build --preset asan -j $(JOBS)
	@ctest --preset asan -j $(JOBS)

bench: build
	@bash bench/run.sh

clean:
	rm -rf build
