# The two commands a newcomer needs: `make run` and `make test`.
CXX ?= g++
ifeq ($(origin CXX),default)
CXX := g++
endif
CC := $(if $(findstring clang,$(CXX)),clang,gcc)
BUILD ?= build/$(notdir $(CXX))
ASAN_BUILD ?= build/asan-$(notdir $(CXX))
JOBS ?= $(shell nproc)
# ccache, when a developer has it, makes rebuilds across several checkouts cheap; CI need not have it.
CCACHE := $(shell command -v ccache 2>/dev/null)
CMAKE_FLAGS = -G Ninja -DCMAKE_CXX_COMPILER=$(CXX) -DCMAKE_C_COMPILER=$(CC) $(if $(CCACHE),-DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE) -DCMAKE_C_COMPILER_LAUNCHER=$(CCACHE))

.PHONY: all deps build run test test-asan bench clean content screenshots

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja:
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: deps $(BUILD)/build.ninja
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD)/quelvar

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

$(ASAN_BUILD)/build.ninja:
	@cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DQUELVAR_SANITIZE=ON -DQUELVAR_BENCH=OFF >/dev/null

test-asan: deps $(ASAN_BUILD)/build.ninja
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# Every scripted picture of docs/screenshots at 540x960, 1080x2400 and 1920x1080.
screenshots: build
	@bash tools/screenshots.sh $(BUILD)/quelvar

bench: build
	@for b in $(BUILD)/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

clean:
	rm -rf build
