#!/usr/bin/env bash
# `make web`: the libraries (once), then the game for the browser into build/web/.
set -euo pipefail
cd "$(dirname "$0")/../.."
export EM_FROZEN_CACHE=1
# The optimiser's JavaScript tools find Debian's node modules there.
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
export VEXAR_WEB_DEPS=${VEXAR_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/vexar-raid/web-deps}
tools/web/deps.sh
tools/web/assets.sh build/web-assets
OUT=$PWD/build/web
mkdir -p "$OUT"
emcmake cmake -S tools/web -B build/web-build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVEXAR_DEPS_PREFIX="$VEXAR_WEB_DEPS/prefix" -DVEXAR_WEB_ASSETS="$PWD/build/web-assets" -DVEXAR_WEB_OUT="$OUT" >/dev/null
cmake --build build/web-build -j "${JOBS:-$(nproc)}"
# The page, its script, the manifest, icon and service worker; the worker's cache is named after
# the build's content so a new build replaces the old one.
cp tools/web/index.html tools/web/shell.js tools/web/manifest.webmanifest "$OUT/"
cp packaging/vexar-raid.svg "$OUT/icon.svg"
version=$(cat "$OUT"/game.js "$OUT"/game.wasm "$OUT"/game.data "$OUT"/index.html "$OUT"/shell.js | sha256sum | cut -c1-16)
sed "s/@VERSION@/$version/" tools/web/sw.js >"$OUT/sw.js"
ls -l "$OUT"
