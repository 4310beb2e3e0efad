# Thin wrapper over CMake. BUILD may be set to build elsewhere (make BUILD=build-asan).
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
RUN_DIR ?= $(HOME)/.lobecad

.PHONY: all deps configure build program run install package test bench asan fuzz clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/CMakeCache.txt:
	@scripts/install-deps.sh
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

configure: $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The program alone: no test framework needed.
program: configure
	cmake --build $(BUILD) -j $(JOBS) --target lobecad

# Runs in a working folder outside the repository, seeded once with the examples,
# so that a user's saves never land among the repository's own files.
run: program
	@mkdir -p "$(RUN_DIR)"
	@for f in examples/*; do [ -e "$(RUN_DIR)/$$(basename $$f)" ] || cp "$$f" "$(RUN_DIR)/"; done
	cd "$(RUN_DIR)" && "$(CURDIR)/$(BUILD)/lobecad"

# The program, lobecad.1 and the examples under PREFIX (share/lobecad/examples).
PREFIX ?= /usr/local
install: program
	cmake --install $(BUILD) --prefix "$(PREFIX)"

# A Debian package (.deb) in $(BUILD), installing under /usr.
package: program
	cd $(BUILD) && cpack -G DEB

# Installs what the tests need, then configures again so that CMake finds it.
test:
	@scripts/install-deps.sh test
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench:
	@scripts/install-deps.sh test
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	@for b in $(BUILD)/*_bench; do echo "== $$b"; $$b; done

asan:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="-DLOBECAD_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug"

# libFuzzer targets built with clang; each runs FUZZ_SECONDS on its corpus.
FUZZ_SECONDS ?= 600
fuzz:
	@scripts/install-deps.sh fuzz
	cmake -S . -B build-fuzz -DLOBECAD_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build build-fuzz -j $(JOBS)
	scripts/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) build-asan build-fuzz
