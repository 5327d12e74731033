# Tarnwick: `make run` builds and starts the program, `make test` builds the
# sanitizer tree and runs every test. Both install missing packages first.

JOBS    ?= $(shell nproc)
GEN     := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
CMAKE   := cmake
CTEST   := ctest

.PHONY: all deps run release test test-build test-tsan bench fuzz clean

all: release

deps:
	@scripts/install-deps

build/release/.configured: CMakeLists.txt | deps
	$(CMAKE) -S . -B build/release $(GEN) -DCMAKE_BUILD_TYPE=Release -DTW_TESTS=OFF
	@touch $@

release: deps build/release/.configured
	$(CMAKE) --build build/release -j $(JOBS)

run: release
	@if [ -x build/release/tarnwick ]; then \
		exec build/release/tarnwick; \
	else \
		echo "Tarnwick: the libraries are built; the application is not built yet."; \
	fi

build/test/.configured: CMakeLists.txt | deps
	$(CMAKE) -S . -B build/test $(GEN) -DCMAKE_BUILD_TYPE=Debug -DTW_SANITIZE=ON -DTW_BENCH=OFF
	@touch $@

test-build: deps build/test/.configured
	$(CMAKE) --build build/test -j $(JOBS)

test: test-build
	scripts/check-layers
	scripts/check-format
	cd build/test && \
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/Tests/Fixtures/lsan.supp \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	QT_QPA_PLATFORM=offscreen \
	$(CTEST) --output-on-failure --timeout 300 -j $(JOBS)

# ThreadSanitizer tree running the tests labelled "tsan" (the suites of the
# thread-related classes, chosen where the tests are registered in
# CMakeLists.txt).
build/tsan/.configured: CMakeLists.txt | deps
	$(CMAKE) -S . -B build/tsan $(GEN) -DCMAKE_BUILD_TYPE=Debug -DTW_TSAN=ON -DTW_BENCH=OFF
	@touch $@

test-tsan: deps build/tsan/.configured
	$(CMAKE) --build build/tsan -j $(JOBS)
	cd build/tsan && \
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	setarch $$(uname -m) -R $(CTEST) --output-on-failure --timeout 300 -j $(JOBS) -L tsan

# Every fuzz target of Tests/Fuzz built with clang's libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer (build/fuzz), each run for FUZZ_SECONDS from
# its seeds, FUZZ_JOBS targets at a time; fails on any crash, leak or timeout.
FUZZ_SECONDS ?= 60
FUZZ_JOBS    ?= 4

build/fuzz/.configured: CMakeLists.txt | deps
	CC=clang CXX=clang++ $(CMAKE) -S . -B build/fuzz $(GEN) -DCMAKE_BUILD_TYPE=Debug -DTW_FUZZ=ON \
		-DTW_TESTS=OFF -DTW_BENCH=OFF
	@touch $@

fuzz: deps build/fuzz/.configured
	$(CMAKE) --build build/fuzz -j $(JOBS) --target TarnwickFuzzers
	LSAN_OPTIONS=suppressions=$(CURDIR)/Tests/Fixtures/lsan.supp \
	Tests/Fuzz/run-fuzzers.sh build/fuzz $(CURDIR)/Tests/Fixtures/Fuzz $(FUZZ_SECONDS) $(FUZZ_JOBS)

bench: release
	@for b in build/release/*Bench; do \
		[ -x "$$b" ] || continue; "$$b" --benchmark_min_time=0.2 || exit 1; \
	done

clean:
	rm -rf build

# Adds Tarnwick to the desktop's applications (menu entry, GPX/KML/KMZ files
# and "twik" links) for the current user, pointing at the release build.
XDG_DATA_HOME ?= $(HOME)/.local/share
DESKTOP_DIR := $(XDG_DATA_HOME)/applications

.PHONY: install-desktop
install-desktop:
	install -d "$(DESKTOP_DIR)"
	sed 's|@TARNWICK@|$(CURDIR)/build/release/tarnwick|' Resources/Desktop/tarnwick.desktop > "$(DESKTOP_DIR)/tarnwick.desktop"
	@if command -v update-desktop-database >/dev/null 2>&1; then update-desktop-database "$(DESKTOP_DIR)"; fi
	@if command -v xdg-mime >/dev/null 2>&1; then \
		xdg-mime default tarnwick.desktop x-scheme-handler/twik application/gpx+xml \
			application/vnd.google-earth.kml+xml application/vnd.google-earth.kmz; \
	fi
