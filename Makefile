# Shortcuts over CMake. `make run` builds and starts the engine, `make test`
# builds and runs every test, `make tune` builds the tuning engine
# build/quillfeint-tune, `make asan-test` runs them again built with
# AddressSanitizer and UndefinedBehaviorSanitizer, `make tsan-test` runs the
# tests of searches and threads (TSAN_TESTS; no tuning engine there) built
# with ThreadSanitizer: any race ends the program that has it. `make web` builds the
# WebAssembly engine and the page into build-web/, `make serve` serves it.
#
# On a Debian machine the build first installs what it lacks, as .ci/run
# does (.ci/packages.sh): with apt-get when run as root, otherwise it names
# the packages to install and stops.

BUILD_DIR ?= build
ASAN_DIR ?= build-asan
TSAN_DIR ?= build-tsan
# The tests that search, with one thread and with several, in process and
# through the engine (the network's too), and the trainer's on its thread pool; the memory-size
# tests of the hash table do not fit the sanitizer's own use of memory.
TSAN_TESTS ?= ^(Threads|ThreadsTest|SearchTest|NodeTest|Analysis|Answer|DuringSearch|GoProcess|GoInProcess|TablebaseThreads|TablebaseSearch|Nnue|Trainer)\.
WEB_DIR ?= build-web
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# Looked up when CMake is run, after the packages step may have installed ninja.
GENERATOR = $(if $(shell command -v ninja 2>/dev/null),-G Ninja,)
# What the build and the tests need; ninja, Google Benchmark and Dask (the
# cluster tests) are optional.
PACKAGES := cmake g++ libgtest-dev ?ninja-build ?libbenchmark-dev ?python3-distributed

.PHONY: all run tune test asan-test tsan-test web serve clean packages
# A bare `make` builds the engine, whichever target comes first below.
.DEFAULT_GOAL := all

packages:
	@. .ci/packages.sh && need_packages $(PACKAGES)

all: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)

$(BUILD_DIR)/CMakeCache.txt: | packages
	cmake -S . -B $(BUILD_DIR) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release

$(ASAN_DIR)/CMakeCache.txt: | packages
	cmake -S . -B $(ASAN_DIR) $(GENERATOR) -DQF_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug

$(TSAN_DIR)/CMakeCache.txt: | packages
	cmake -S . -B $(TSAN_DIR) $(GENERATOR) -DQF_TSAN=ON -DQF_TUNE_BUILD=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo

run: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) --target quillfeint -j $(JOBS)
	./$(BUILD_DIR)/quillfeint

# The tuning engine, build/quillfeint-tune: the selective search's constants
# as options (docs/testing.md, "Tuning").
tune: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) --target quillfeint-tune -j $(JOBS)

# ctest names the tests that were skipped but not why: each one's reason,
# from the test log of build tree $(1).
show_skips = @awk '/^\[ RUN      \]/ { name = $$4 } /: Skipped$$/ { getline why; print "skipped " name ": " why }' \
  $(1)/Testing/Temporary/LastTest.log 2>/dev/null || true

test: $(BUILD_DIR)/CMakeCache.txt
	cmake --build $(BUILD_DIR) -j $(JOBS)
	ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS)
	$(call show_skips,$(BUILD_DIR))

asan-test: $(ASAN_DIR)/CMakeCache.txt
	cmake --build $(ASAN_DIR) -j $(JOBS)
	ctest --test-dir $(ASAN_DIR) --output-on-failure -j $(JOBS)
	$(call show_skips,$(ASAN_DIR))

tsan-test: $(TSAN_DIR)/CMakeCache.txt
	cmake --build $(TSAN_DIR) -j $(JOBS)
	TSAN_OPTIONS="halt_on_error=1 exitcode=66 allocator_may_return_null=1" \
	  ctest --test-dir $(TSAN_DIR) --output-on-failure -j $(JOBS) -R '$(TSAN_TESTS)'
	$(call show_skips,$(TSAN_DIR))

# The engine's CMake trees are build-web/cmake (with SIMD128) and
# build-web/cmake-nosimd (without); quillfeint.js, .wasm,
# quillfeint-nosimd.js, .wasm and the page's files go to build-web/ itself.
$(WEB_DIR)/cmake/CMakeCache.txt:
	cmake -S . -B $(WEB_DIR)/cmake $(GENERATOR) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/emscripten.cmake -DQF_WEB_OUTPUT_DIR=$(abspath $(WEB_DIR))

$(WEB_DIR)/cmake-nosimd/CMakeCache.txt:
	cmake -S . -B $(WEB_DIR)/cmake-nosimd $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DQF_WEB_SIMD=OFF \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/emscripten.cmake -DQF_WEB_OUTPUT_DIR=$(abspath $(WEB_DIR))

# The page's packages come from web/package-lock.json, into web/node_modules.
# Their versions support node 20 (web/package.json pins puppeteer-core 24 and
# chessops' result type at 0.2, the same code as 0.3 without its node 22
# floor), and esbuild's install script, which only re-checks the binary its
# platform package brings, is refused there: the install prints no warning.
web/node_modules/.package-lock.json: web/package-lock.json
	cd web && npm ci --no-audit --no-fund

web: $(WEB_DIR)/cmake/CMakeCache.txt $(WEB_DIR)/cmake-nosimd/CMakeCache.txt web/node_modules/.package-lock.json
	cmake --build $(WEB_DIR)/cmake -j $(JOBS)
	cmake --build $(WEB_DIR)/cmake-nosimd -j $(JOBS)
	node web/build.mjs $(WEB_DIR)

# PORT=0 takes any free port; the address is printed.
PORT ?= 8080
serve: web
	node web/serve.mjs $(WEB_DIR) $(PORT)

clean:
	rm -rf $(BUILD_DIR) $(ASAN_DIR) $(TSAN_DIR) $(WEB_DIR)
