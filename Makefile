# Karuneo: `make run` builds and starts the game, `make test` builds and runs every test.
# Both install what they need on a fresh Debian 12 machine first.

DEBS := build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev \
        libsdl2-dev libfluidsynth-dev libfreetype-dev libfontconfig-dev libpng-dev \
        libgtest-dev libbenchmark-dev \
        fonts-unifont timgm6mb-soundfont \
        xvfb xdotool x11-apps libgl1-mesa-dri \
        desktop-file-utils appstream dpkg-dev file groff-base python3 lintian gettext locales
JOBS ?= $(shell n=$$(nproc 2>/dev/null || echo 2); [ $$n -gt 8 ] && n=8; echo $$n)

.PHONY: all deps configure build run test test-asan bench fuzz install package clean \
        web-deps web web-serve test-web bench-web web-checked soak-web \
        windows-deps windows test-windows

all: build

# Installs only the Debian packages that are missing, as root or through sudo.
deps:
	@missing=""; for p in $(DEBS); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  if [ "$$(id -u)" = 0 ]; then SUDO=""; else SUDO="sudo"; fi; \
	  apt="$$SUDO apt-get -o DPkg::Lock::Timeout=600"; \
	  $$apt update -qq && DEBIAN_FRONTEND=noninteractive $$apt install -y -qq $$missing; \
	fi

configure: deps
	cmake --preset default

build: configure
	cmake --build build -j $(JOBS)

run: build
	@if [ -x build/run/karuneo ]; then cd build/run && ./karuneo; \
	else echo "The windowed game is not built yet; running the headless build instead."; \
	  cd build/run && ./karuneo-headless --frames 600; fi

test: build
	ctest --test-dir build -j $(JOBS) --output-on-failure

test-asan: deps
	cmake --preset asan
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan -j $(JOBS) --output-on-failure

# make install PREFIX=/some/where (default /usr/local); DESTDIR is honoured as usual.
PREFIX ?= /usr/local
install: build
	cmake --install build --prefix $(PREFIX)

# make package: build/karuneo_<version>_<arch>.deb, installing under /usr.
package: build
	cmake --build build --target package

bench: build
	./build/bench/karuneo-bench

# libFuzzer programs (clang): build-fuzz/fuzz/<name>-fuzzer
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKARUNEO_LIBFUZZER=ON -DKARUNEO_BENCH=OFF
	cmake --build build-fuzz -j $(JOBS)

# Windows (64-bit), cross-built with MinGW-w64: the Debian packages, then SDL2, FreeType and libpng
# built from Debian's sources once per machine into $(KARUNEO_CACHE)/windows/ (dist/deps.sh;
# KARUNEO_CACHE: by default $$XDG_CACHE_HOME/karuneo, else ~/.cache/karuneo).
windows-deps:
	@mkdir -p build-windows && JOBS=$(JOBS) dist/deps.sh windows >build-windows/prefixes.tmp \
	  && mv build-windows/prefixes.tmp build-windows/prefixes

# build-windows/: karuneo.exe and karuneo-headless.exe in run/, then CPack's zip and installer.
# The pictures, sounds, music and icons are the native build's (they are generated at build time).
windows: build windows-deps
	cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/windows-x64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DKARUNEO_NATIVE_BUILD=$(CURDIR)/build \
	  "-DKARUNEO_WINDOWS_PREFIXES=$$(paste -sd';' build-windows/prefixes)"
	cmake --build build-windows -j $(JOBS)
	cmake --build build-windows --target package

# The Windows programs under Wine, in a private X display and a fresh Wine prefix.
test-windows: windows
	tests/windows/wine_test.sh build-windows build

# The browser build (build-web/site/): Debian's emscripten, SDL2, libpng and zlib built
# from Debian's sources once per machine (dist/deps.sh), npm packages pinned by
# dist/web/package-lock.json, all kept in the cache below (outside the clone); the desktop build
# makes the assets and tables.
KARUNEO_CACHE ?= $(or $(XDG_CACHE_HOME),$(HOME)/.cache)/karuneo
export KARUNEO_CACHE
WEB_NPM = $(KARUNEO_CACHE)/web/npm-$(shell sha256sum dist/web/package-lock.json | cut -c1-16)
# emscripten runs its JavaScript tools with the node on PATH, and needs Debian's node modules.
web-deps web web-serve test-web bench-web web-checked soak-web: export NODE_PATH := /usr/share/nodejs
WEB_PORT ?= 8000

web-deps: deps
	JOBS=$(JOBS) dist/deps.sh web >/dev/null
	@if [ ! -f $(WEB_NPM)/.installed ]; then \
	  echo "npm ci in $(WEB_NPM)"; rm -rf $(WEB_NPM) && mkdir -p $(WEB_NPM) && \
	  cp dist/web/package.json dist/web/package-lock.json $(WEB_NPM)/ && \
	  (cd $(WEB_NPM) && npm ci --no-audit --no-fund --loglevel=error) && touch $(WEB_NPM)/.installed; \
	fi

web: web-deps build
	cmake --preset web -DKARUNEO_WEB_DEPS=$(KARUNEO_CACHE)/web \
	  -DKARUNEO_NATIVE_BUILD=$(CURDIR)/build -DKARUNEO_WEB_NODE_MODULES=$(WEB_NPM)/node_modules >/dev/null
	cmake --build build-web -j $(JOBS)
	@du -ab build-web/site | sort -k2 | awk '{printf "%10d  %s\n", $$1, $$2}'

web-serve: web
	@echo "Karuneo: http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C stops the server)"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory build-web/site

test-web: web
	node tests/web/run.mjs --site build-web/site --node-modules $(WEB_NPM)/node_modules \
	  --zip build-web/karuneo-$(shell awk '/^project/ {print $$3; exit}' CMakeLists.txt)-web.zip \
	  --headless-runner build/run/karuneo-headless --replays "$(wildcard tests/replay/sessions/*.replay)"

# The checked build (build-web-checked/site/: every memory access of the program tested) started
# again and again in one engine: WEB_SOAK="--engine webkit --runs 100 --replay FILE --whole 1" and
# the like (see tests/web/soak.mjs).
web-checked: web-deps build
	cmake --preset web -B build-web-checked -DKARUNEO_WEB_CHECKED=ON -DKARUNEO_WEB_DEPS=$(KARUNEO_CACHE)/web \
	  -DKARUNEO_NATIVE_BUILD=$(CURDIR)/build -DKARUNEO_WEB_NODE_MODULES=$(WEB_NPM)/node_modules >/dev/null
	cmake --build build-web-checked -j $(JOBS)

soak-web: web-checked
	node tests/web/soak.mjs --site build-web-checked/site --node-modules $(WEB_NPM)/node_modules $(WEB_SOAK)

# What the page costs in Chromium at pixel ratios 1 and 2 (WEB_BENCH="--engines chromium,firefox,webkit"
# and the like pass more options; see bench/web/bench.mjs).
bench-web: web
	node bench/web/bench.mjs --site build-web/site --node-modules $(WEB_NPM)/node_modules $(WEB_BENCH)

clean:
	rm -rf build build-asan build-fuzz build-windows build-web build-web-checked
