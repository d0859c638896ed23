# Vexar Raid: `make play` installs what is missing, builds and starts the game;
# `make test` installs, builds and runs every test; `make package` builds the Debian package;
# `make server` runs the score server with a Redis of its own on loopback;
# `make screenshots` renders the README's pictures into docs/; `make web` builds the browser's game
# into build/web/, `make serve-web` serves it, `make test-web` plays it in headless Chromium.
SHELL := /bin/bash
PRESET ?= release
JOBS ?= $(shell nproc)
DEPS := cmake ninja-build g++ pkg-config python3 libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev \
        libbox2d-dev libglm-dev nlohmann-json3-dev libsqlite3-dev zlib1g-dev libspdlog-dev libfmt-dev libcli11-dev \
        libgtest-dev libgmock-dev libbenchmark-dev fonts-league-spartan fonts-dejavu-core \
        dpkg-dev xvfb xdotool x11-utils lintian appstream man-db \
        libsodium-dev libcpp-httplib-dev libhiredis-dev redis-server gettext
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

FUZZ_DEPS := clang cmake ninja-build pkg-config libsdl2-dev libsdl2-image-dev libglm-dev nlohmann-json3-dev \
        libspdlog-dev libfmt-dev zlib1g-dev libsodium-dev
# The browser build: Emscripten (offline, with its own prebuilt system libraries), the headers of the
# header-only libraries, what fetching and unpacking Debian's source packages needs, tcl for SQLite's
# amalgamation, the fonts packed into the game, and Chromium for the browser test. Node comes with
# emscripten (any node on PATH will do).
WEB_DEPS := emscripten cmake ninja-build dpkg-dev xz-utils tcl vorbis-tools python3 nlohmann-json3-dev libglm-dev libcli11-dev \
        libfmt-dev libspdlog-dev fonts-league-spartan fonts-dejavu-core chromium gettext

.PHONY: pot deps build play test test-asan bench balance fuzz format clean package screenshots web serve-web test-web

deps:
	@missing=$$(for p in $(DEPS); do dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q $$missing || \
	  { $(SUDO) apt-get update -q && $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y -q $$missing; }; \
	fi

build: deps
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET) -j $(JOBS)

# Only the game itself: the tests, benchmarks and tools are left for `make build` / `make test`.
play: deps
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET) -j $(JOBS) --target vexar-raid
	./build/$(PRESET)/vexar-raid

test: deps
	cmake --preset $(PRESET) >/dev/null
	cmake --build --preset $(PRESET) -j $(JOBS)
	ctest --preset $(PRESET)

# The translations: extracts every text a player sees into po/vexar-raid.pot and merges it into
# each po/<language>.po (new texts arrive untranslated, changed ones fuzzy).
pot: deps
	./tools/pot

# The score server on 127.0.0.1:SERVER_PORT with a Redis of its own (127.0.0.1:REDIS_PORT, its data
# and append-only file in SERVER_DATA), both in the foreground until Ctrl+C. Point the game at it
# with --leaderboard-url http://127.0.0.1:8787
SERVER_PORT ?= 8787
REDIS_PORT ?= 6390
SERVER_DATA ?= $(if $(XDG_STATE_HOME),$(XDG_STATE_HOME)/vexar-raid-server,$(CURDIR)/build/server)
server: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target vexar-raid vexar-raid-server
	@mkdir -p "$(SERVER_DATA)/redis"
	@redis-server --port $(REDIS_PORT) --bind 127.0.0.1 --protected-mode yes --dir "$(SERVER_DATA)/redis" \
	  --appendonly yes --appendfsync always --save '' --daemonize no --logfile "$(SERVER_DATA)/redis/redis.log" & \
	redis=$$!; trap 'kill $$redis 2>/dev/null; wait $$redis' EXIT INT TERM; \
	for i in $$(seq 100); do redis-cli -p $(REDIS_PORT) ping >/dev/null 2>&1 && break; sleep 0.1; done; \
	redis-cli -p $(REDIS_PORT) ping >/dev/null || { echo "redis-server did not start: see $(SERVER_DATA)/redis/redis.log"; exit 1; }; \
	echo "Redis on 127.0.0.1:$(REDIS_PORT), data in $(SERVER_DATA)/redis"; \
	./build/release/vexar-raid-server --port $(SERVER_PORT) --redis-port $(REDIS_PORT) --game build/release/vexar-raid \
	  --assets assets $(SERVER_ARGS)

test-asan:
	$(MAKE) test PRESET=asan-ubsan

bench: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)
	@for b in build/release/bench_*; do echo "== $$b"; SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy $$b; done

# libFuzzer targets under ASan/UBSan, built with clang in their own project (fuzz/), each run for
# FUZZ_SECONDS (default 50).
fuzz:
	@$(MAKE) --no-print-directory deps DEPS="$(FUZZ_DEPS)"
	JOBS=$(JOBS) ./fuzz/run

# The Debian packages vexar-raid and vexar-raid-data, in build/release/package/ (install both with:
# sudo apt install ./build/release/package/*.deb), checked by lintian.
package: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target vexar-raid package_files
	rm -rf build/release/package
	cd build/release && cpack -G DEB -B package
	lintian --fail-on error,warning build/release/package/*.deb

# docs/*.png from the headless program, driven through the automation script tools/screenshots.sh.
screenshots: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target vexar-raid
	tools/screenshots.sh build/release/vexar-raid docs

format:
	find src tests bench tools -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build

# The bot plays every level with SEEDS seeds (and the campaign once) and writes docs/balance.*
balance: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target bot
	SEEDS=$${SEEDS:-10} tools/bot_balance.sh

# The game for the browser in build/web/ (index.html, game.js, game.wasm, game.data, the manifest and
# service worker). The libraries are built once from Debian's source packages into ~/.cache/vexar-raid/web-deps/.
web:
	@$(MAKE) --no-print-directory deps DEPS="$(WEB_DEPS)"
	JOBS=$(JOBS) tools/web/build.sh

# Serves build/web on this machine's addresses, port WEB_PORT (default 8080): a phone on the same
# network opens http://THIS-MACHINE:8080/.
serve-web: web
	node tools/web/serve.mjs build/web --host 0.0.0.0 --port $${WEB_PORT:-8080}

# Headless Chromium in a phone's metrics plays the browser build, served on 127.0.0.1; the native
# program shows it the walk-through's controls and the reference pictures.
test-web: web deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS) --target vexar-raid
	node tools/web/test.mjs
