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
# Precompiled headers are cached only when ccache may ignore their timestamps and defines.
ifneq ($(CCACHE),)
export CCACHE_SLOPPINESS := pch_defines,time_macros,include_file_mtime,include_file_ctime
endif
CMAKE_FLAGS = -G Ninja -DCMAKE_CXX_COMPILER=$(CXX) -DCMAKE_C_COMPILER=$(CC) $(if $(CCACHE),-DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE) -DCMAKE_C_COMPILER_LAUNCHER=$(CCACHE))
# Debug info of a new build folder: empty keeps full -g; -g1 (lines only, enough for backtraces
# and sanitizer reports) compiles a third faster. The sanitized build always has lines only.
DEBUG_INFO ?=
ASAN_DEBUG_INFO ?= -g1
LINT_BUILD ?= build/lint-$(notdir $(CXX))

PREFIX ?= /usr/local

.PHONY: all deps build run test test-asan bench clean content screenshots record-runs lint content-check fuzz install uninstall package

all: build

deps:
	@bash scripts/install-deps.sh

$(BUILD)/build.ninja:
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELVAR_DEBUG_INFO=$(DEBUG_INFO) >/dev/null

build: deps $(BUILD)/build.ninja
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@bash scripts/run.sh $(BUILD)/quelvar

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# DESTDIR, when set, is honoured by cmake --install and by the uninstall step.
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

uninstall:
	@cmake --build $(BUILD) --target uninstall

package: build
	@cd $(BUILD) && cpack
	@ls $(BUILD)/quelvar_*.deb

$(ASAN_BUILD)/build.ninja:
	@cmake -S . -B $(ASAN_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Debug -DQUELVAR_SANITIZE=ON -DQUELVAR_BENCH=OFF -DQUELVAR_DEBUG_INFO=$(ASAN_DEBUG_INFO) >/dev/null

test-asan: deps $(ASAN_BUILD)/build.ninja
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:malloc_context_size=8 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# Records the digests of tests/recorded/runs.txt again: only when behaviour changed on purpose.
record-runs: build
	@for r in $$(sed -n 's/^\([a-z0-9_]*\) |.*/\1/p' tests/recorded/runs.txt); do \
	  python3 tests/recorded/recorded.py $(BUILD)/quelvar . $$r --record & done; wait

# clang-tidy with the checks of .clang-tidy over every translation unit, in parallel. Its folder is
# only configured, without precompiled headers: clang-tidy cannot read g++'s, and each file
# must compile from its own includes.
$(LINT_BUILD)/build.ninja:
	@cmake -S . -B $(LINT_BUILD) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELVAR_PCH=OFF >/dev/null

lint: $(LINT_BUILD)/build.ninja
	@bash scripts/install-deps.sh lint
	@run-clang-tidy -p $(LINT_BUILD) -j $(JOBS) -quiet '$(CURDIR)/(src|tests|bench)/' >$(LINT_BUILD)/lint.log 2>&1 \
		&& echo "lint: clean" || { grep -E 'warning:|error:' $(LINT_BUILD)/lint.log | sort -u; echo "lint: see $(LINT_BUILD)/lint.log"; exit 1; }

# Regenerates all content in a scratch copy and fails on any difference from the checkout.
content-check:
	@bash scripts/install-deps.sh content
	@bash tools/content_check.sh

# Every scripted picture of docs/screenshots at 540x960, 1080x2400 and 1920x1080.
screenshots: build
	@bash tools/screenshots.sh $(BUILD)/quelvar

bench: build
	@for b in $(BUILD)/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

# Builds only the libFuzzer targets (clang, ASan, UBSan) in build/fuzz, then runs each for
# FUZZ_SECONDS or FUZZ_RUNS inputs, FUZZ_JOBS targets at a time (one process each). What they
# find goes to build/fuzz/found/<target>/ (fix it, then keep the input in fuzz/corpus/<target>/).
FUZZ_SECONDS ?= 60
FUZZ_RUNS ?= 1000000000
FUZZ_JOBS ?= 1
FUZZ_BUILD ?= build/fuzz
fuzz:
	@mkdir -p $(FUZZ_BUILD)
	@cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang $(if $(CCACHE),-DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE) -DCMAKE_C_COMPILER_LAUNCHER=$(CCACHE)) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUELVAR_FUZZ=ON -DQUELVAR_BENCH=OFF >$(FUZZ_BUILD)/configure.log 2>&1 \
		|| { cat $(FUZZ_BUILD)/configure.log; exit 1; }
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_all
	@FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_RUNS=$(FUZZ_RUNS) FUZZ_JOBS=$(FUZZ_JOBS) bash tools/fuzz.sh $(FUZZ_BUILD)

clean:
	rm -rf build
