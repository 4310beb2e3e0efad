# Thin wrapper over CMake. BUILD may be set to build elsewhere (make BUILD=build-asan).
# Quiet by default: warnings, errors and results only; VERBOSE=1 shows every step
# and command. Run as root, the targets that install missing Debian packages ask
# first, unless YES=1 (or CI is set, or nobody is at a terminal to answer).
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
RUN_DIR ?= $(HOME)/.lobecad

MESSAGES := $(if $(VERBOSE),ON,OFF)
# CMake's warnings and errors go to standard error; its progress to the output.
CONFIGURE = cmake -S . -B $(BUILD) -DCMAKE_RULE_MESSAGES:BOOL=$(MESSAGES) $(CMAKE_FLAGS) $(if $(VERBOSE),,>/dev/null)
QUIET_MAKE = $(if $(VERBOSE),,-- --no-print-directory)
BUILD_TOOL = cmake --build $(BUILD) -j $(JOBS)
# Configures again when VERBOSE changed since the last time.
RECONFIGURE = grep -qx 'CMAKE_RULE_MESSAGES:BOOL=$(MESSAGES)' $(BUILD)/CMakeCache.txt || $(CONFIGURE)
export YES

.PHONY: all deps configure build program run install package test bench asan fuzz format lint clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/CMakeCache.txt:
	@scripts/install-deps.sh
	@echo "Configuring in $(BUILD)/"
	@$(CONFIGURE)

configure: $(BUILD)/CMakeCache.txt
	@$(RECONFIGURE)

build: configure
	@echo "Building in $(BUILD)/ (VERBOSE=1 shows each step)"
	@$(BUILD_TOOL) $(QUIET_MAKE)

# The program alone: no test framework needed.
program: configure
	@echo "Building lobecad in $(BUILD)/ (VERBOSE=1 shows each step)"
	@$(BUILD_TOOL) --target lobecad $(QUIET_MAKE)

# Runs in a working folder outside the repository, seeded once with the examples,
# so that a user's saves never land among the repository's own files.
run: program
	@mkdir -p "$(RUN_DIR)"
	@for f in examples/*; do [ -e "$(RUN_DIR)/$$(basename $$f)" ] || cp "$$f" "$(RUN_DIR)/"; done
	@cd "$(RUN_DIR)" && "$(CURDIR)/$(BUILD)/lobecad"

# The program (stripped), its manual page, the examples (share/lobecad/examples)
# and the README with its pictures (share/doc/lobecad) under PREFIX.
PREFIX ?= /usr/local
install: program
	@cmake --install $(BUILD) --prefix "$(PREFIX)" --strip $(if $(VERBOSE),,>/dev/null)
	@echo "Installed under $(DESTDIR)$(PREFIX)"


# A Debian package (.deb) in $(BUILD), installing under /usr.
package: program
	@scripts/install-deps.sh package
	@cd $(BUILD) && cpack -G DEB $(if $(VERBOSE),--verbose,>/dev/null) && echo "Package: $(BUILD)/$$(ls -t *.deb | head -1)"

# Installs what the tests need, without asking (the tests are for developers
# and CI), then configures again so that CMake finds it.
test:
	@YES=1 scripts/install-deps.sh test
	@$(CONFIGURE)
	@echo "Building in $(BUILD)/ (VERBOSE=1 shows each step)"
	@$(BUILD_TOOL) $(QUIET_MAKE)
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench:
	@YES=1 scripts/install-deps.sh test
	@$(CONFIGURE)
	@$(BUILD_TOOL) $(QUIET_MAKE)
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

asan:
	@$(MAKE) --no-print-directory test BUILD=build-asan CMAKE_FLAGS="-DLOBECAD_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS)"

# libFuzzer targets built with clang; each runs FUZZ_SECONDS on its corpus.
FUZZ_SECONDS ?= 600
fuzz:
	@YES=1 scripts/install-deps.sh fuzz
	@cmake -S . -B build-fuzz -DCMAKE_RULE_MESSAGES:BOOL=$(MESSAGES) \
	  -DLOBECAD_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo $(if $(VERBOSE),,>/dev/null)
	@cmake --build build-fuzz -j $(JOBS) $(QUIET_MAKE)
	scripts/run-fuzzers.sh build-fuzz $(FUZZ_SECONDS)

# Rewrites every source, test and benchmark in the layout of .clang-format.
format:
	@YES=1 scripts/install-deps.sh lint
	@git ls-files -z 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' | xargs -0 -P $(JOBS) -n 20 clang-format -i

# Fails when clang-format would change a file or clang-tidy (.clang-tidy) finds
# anything in src/; reads the compile commands of $(BUILD).
lint: configure
	@YES=1 scripts/install-deps.sh lint
	@scripts/lint.sh $(BUILD) $(JOBS)

clean:
	rm -rf $(BUILD) build-asan build-fuzz
