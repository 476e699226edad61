# Thin wrapper: the build is CMake + Ninja. `make play` and `make test` are the two entry points.
BUILD ?= build
ASAN_BUILD ?= build-asan
WEB_BUILD ?= build-web
FUZZ_BUILD ?= build-fuzz
WEB_SITE = $(WEB_BUILD)/site
WEB_PORT ?= 8080
# Debian's emscripten runs its JavaScript parts on the system node with Debian's node modules.
EMSCRIPTEN_ENV = NODE_PATH=/usr/share/nodejs
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# Warnings are errors under CI (CI=true); set explicitly, so that the cached choice of an
# earlier configure never carries over.
CMAKE_FLAGS += -DSUMTRAIL_WERROR=$(if $(filter-out 0 false,$(CI)),ON,OFF)

# What a native build configures beyond CMAKE_FLAGS: playing needs neither GoogleTest nor
# Google Benchmark, so `make play` builds without the tests and the benchmarks.
PLAY_FLAGS = -DBUILD_TESTING=OFF -DSUMTRAIL_BENCH=OFF
TEST_FLAGS = -DBUILD_TESTING=ON -DSUMTRAIL_BENCH=ON

.PHONY: po all setup configure configure-play build play test test-plain test-asan configure-asan test-web bench bench-rebuild bench-sound bench-window bench-web screenshots web web-serve fuzz monkey package clean

# `make` builds everything native: the game, the tool, the tests and the benchmarks.
all: build

# Each target installs only what it needs: `make setup-PURPOSE` runs `scripts/setup PURPOSE`
# (play, test, web, web-test, package; a new purpose is a line there). `make setup`: all
# that `make test` needs.
setup-%:
	@scripts/setup $*

setup: setup-test setup-web-test

configure: setup-test
	cmake -S . -B $(BUILD) -G Ninja $(TEST_FLAGS) $(CMAKE_FLAGS)

configure-play: setup-play
	cmake -S . -B $(BUILD) -G Ninja $(PLAY_FLAGS) $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

play: configure-play
	cmake --build $(BUILD) -j $(JOBS) --target sumtrail
	$(BUILD)/sumtrail

test: test-plain test-asan test-web

test-plain: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The sanitizer build compiles all its sources in batches (a unity build), which takes half the
# time; the plain build compiles the game's files each alone, so that a missing include still
# shows there.
configure-asan: setup-test
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSUMTRAIL_SANITIZE=ON -DBUILD_TESTING=ON -DSUMTRAIL_BENCH=OFF -DCMAKE_UNITY_BUILD=ON $(CMAKE_FLAGS)

test-asan: configure-asan
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench_*; do echo "== $$b"; $$b; done

# What a field added to a class costs a rebuild of $(BUILD): the steps rerun and their time on
# two cores, for each HEADER:CLASS of REBUILD_FIELDS (bench/rebuild/field_rebuild says how).
REBUILD_FIELDS ?= controller/game_play_manager.hpp:GamePlayManager controller/game_state.hpp:GameState \
  controller/scene_elements.hpp:SceneElements controller/player_records.hpp:SchoolRecords \
  presentation/scene_dressing.hpp:SceneDressing
bench-rebuild: build
	JOBS=$(JOBS) bench/rebuild/field_rebuild $(BUILD) $(REBUILD_FIELDS)

# The desktop window in Xvfb, measured from outside: presents and CPU at rest, input to
# picture, exec to the first picture, memory (bench/window/rest.py; BENCH_WINDOW_FLAGS adds to it).
bench-window: setup-bench-window configure-play
	cmake --build $(BUILD) -j $(JOBS) --target sumtrail
	python3 bench/window/rest.py --build $(BUILD) $(BENCH_WINDOW_FLAGS)

# The desktop game's sound recorded through a real audio device (a PulseAudio null sink) while
# every core is busy, and its gaps counted: bench/sound_gaps says how, and takes SOUND_ARGS
# (seconds, CPU hogs, game arguments).
bench-sound: setup-bench-sound
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja $(PLAY_FLAGS) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target sumtrail
	bench/sound_gaps $(BUILD)/sumtrail $(SOUND_ARGS)

# The browser benchmark: the site in headless chromium as on a phone (bench/web/frames.mjs).
bench-web: setup-web-test web
	SUMTRAIL_SITE=$(CURDIR)/$(WEB_SITE) node bench/web/frames.mjs

# Every screen and panel as docs/screenshots/*.png, drawn by the headless runner on fresh
# progress (scripts/screenshots/take says how).
SHOTS_DIR = docs/screenshots
# They build in $(BUILD) as it is configured (for the tests or to play), or configured to play
# when there is none, so that taking them leaves the build as it was.
screenshots: setup-play
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja $(PLAY_FLAGS) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS) --target sumtrail
	scripts/screenshots/take $(BUILD)/sumtrail $(SHOTS_DIR)
	@echo "screenshots: $$(ls $(SHOTS_DIR)/*.png | wc -l) in $(SHOTS_DIR)/"

# The template of every text a player sees or hears (po/sumtrail.pot), taken from the code, and
# each catalogue of po/ merged with it (tools/po_update; po/README.md for translators).
po: setup-play
	tools/po_update

# The browser build: a static site in $(WEB_SITE). The icons are drawn by a native tool first.
# The native build draws the icons as it is configured, or configured to play when there is none.
web: setup-web setup-play
	@test -f $(BUILD)/build.ninja || cmake -S . -B $(BUILD) -G Ninja $(PLAY_FLAGS) $(CMAKE_FLAGS)
	cmake --build $(BUILD) --target sumtrail-icons
	$(BUILD)/frontends/web/sumtrail-icons $(WEB_SITE)/icons
	$(EMSCRIPTEN_ENV) emcmake cmake -S . -B $(WEB_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release
	$(EMSCRIPTEN_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

web-serve: web
	node frontends/web/site_server.mjs $(WEB_SITE) $(WEB_PORT)

# Browser tests in three engines at once (tests/web/each_engine.mjs): headless chromium through
# playwright-core, firefox-esr through puppeteer-core, WebKitGTK through WebKitWebDriver under Xvfb.
test-web: setup-web-test web
	SUMTRAIL_SITE=$(CURDIR)/$(WEB_SITE) SUMTRAIL_SHOTS=$(CURDIR)/$(WEB_BUILD)/test-shots node tests/web/each_engine.mjs

# Fuzzes each reader of outside input (tests/fuzz) with clang's libFuzzer under AddressSanitizer
# and UndefinedBehaviorSanitizer, all at once, for FUZZ_SECONDS each. Not part of `make test`,
# which replays the corpus. A crashing input lands in tests/fuzz/corpus/<target>/: keep it.
FUZZ_SECONDS ?= 600
FUZZ_TARGETS = content saved_exam script web_store
fuzz: setup-fuzz
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DSUMTRAIL_SANITIZE=ON -DSUMTRAIL_FUZZ=ON \
	  -DSUMTRAIL_BENCH=OFF -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target $(addprefix fuzz_,$(FUZZ_TARGETS))
	scripts/fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

# The monkey (docs/headless.md) over many seeds under AddressSanitizer and UndefinedBehaviorSanitizer,
# for MONKEY_MINUTES of wall time on MONKEY_JOBS cores, MONKEY_SECONDS of game time a seed.
# A failing seed's output and script stay in $(ASAN_BUILD)/monkey/.
MONKEY_MINUTES ?= 10
MONKEY_JOBS ?= 3
MONKEY_SECONDS ?= 600
MONKEY_SEED ?= 1
monkey: configure-asan
	cmake --build $(ASAN_BUILD) -j $(JOBS) --target sumtrail
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 scripts/monkey $(ASAN_BUILD)/sumtrail $(ASAN_BUILD)/monkey \
	  $(MONKEY_MINUTES) $(MONKEY_JOBS) $(MONKEY_SECONDS) $(MONKEY_SEED)

# A .deb of the game in $(BUILD) (CPack), with its Debian package dependencies.
package: setup-package configure-play
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WEB_BUILD) $(FUZZ_BUILD)
