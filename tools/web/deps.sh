#!/usr/bin/env bash
# Builds the game's C libraries for WebAssembly from Debian's source packages, once, into
# $VEXAR_WEB_DEPS/prefix (a stamp per library and recipe, so a changed recipe rebuilds that library).
# The folder defaults to the user's cache, so every checkout of the game shares one build. The
# machine's apt configuration is left alone: the sources are fetched through a private source list
# and package lists kept in that folder.
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=${VEXAR_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/vexar-raid/web-deps}
PREFIX=$ROOT/prefix
SRC=$ROOT/src
JOBS=${JOBS:-$(nproc)}
mkdir -p "$ROOT/apt/sources.list.d" "$ROOT/apt/lists/partial" "$SRC" "$PREFIX/lib" "$PREFIX/include"
export EM_FROZEN_CACHE=1

apt_src() {
  apt-get -q -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$ROOT/apt/sources.list.d" \
    -o Dir::State::Lists="$ROOT/apt/lists" "$@"
}

# Unpacked source tree of a Debian source package (fetched once); prints its folder.
fetch() {
  local pkg=$1
  local dir
  dir=$(ls -d "$SRC/$pkg"-*/ 2>/dev/null | head -1 || true)
  if [ -z "$dir" ]; then
    if [ ! -f "$ROOT/apt/lists.stamp" ]; then
      echo "Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" >"$ROOT/apt/sources.list.d/src.sources"
      apt_src update >&2
      touch "$ROOT/apt/lists.stamp"
    fi
    (cd "$SRC" && apt_src source "$pkg" >&2)
    dir=$(ls -d "$SRC/$pkg"-*/ | head -1)
  fi
  echo "${dir%/}"
}

stamp() { [ -f "$ROOT/$1.stamp" ]; }
done_() { touch "$ROOT/$1.stamp"; echo "web deps: $1 built"; }

cmake_lib() {  # name, source dir, extra cmake options...
  local name=$1 dir=$2
  shift 2
  emcmake cmake -S "$dir" -B "$ROOT/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DBUILD_SHARED_LIBS=OFF -DCMAKE_FIND_ROOT_PATH="$PREFIX" \
    -DCMAKE_PREFIX_PATH="$PREFIX" "$@" >"$ROOT/$name.log" 2>&1
  cmake --build "$ROOT/build-$name" -j "$JOBS" >>"$ROOT/$name.log" 2>&1
  cmake --install "$ROOT/build-$name" >>"$ROOT/$name.log" 2>&1
}

if ! stamp sdl2; then
  d=$(fetch libsdl2)
  cmake_lib sdl2 "$d" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF
  done_ sdl2
fi
if ! stamp zlib; then
  # Compiled directly: the Debian tarball lacks files its CMake build lists.
  d=$(fetch zlib)
  mkdir -p "$ROOT/build-zlib"
  [ -f "$d/zconf.h" ] || cp "$d/zconf.h.in" "$d/zconf.h"
  for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    emcc -O2 -DHAVE_UNISTD_H -c "$d/$c.c" -o "$ROOT/build-zlib/$c.o"
  done
  emar rcs "$PREFIX/lib/libz.a" "$ROOT"/build-zlib/*.o
  cp "$d/zlib.h" "$d/zconf.h" "$PREFIX/include/"
  done_ zlib
fi
if ! stamp freetype; then
  d=$(fetch freetype)
  # On the zlib above, not its own copy (whose symbols would clash with it).
  cmake_lib freetype "$d" -DFT_REQUIRE_ZLIB=ON -DZLIB_LIBRARY="$PREFIX/lib/libz.a" -DZLIB_INCLUDE_DIR="$PREFIX/include" \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
  done_ freetype
fi
if ! stamp sdl2_image; then
  d=$(fetch libsdl2-image)
  cmake_lib sdl2_image "$d" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON \
    -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_AVIF=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2_DIR="$PREFIX/lib/cmake/SDL2"
  done_ sdl2_image
fi
if ! stamp sdl2_ttf; then
  d=$(fetch libsdl2-ttf)
  cmake_lib sdl2_ttf "$d" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF \
    -DFREETYPE_LIBRARY="$PREFIX/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$PREFIX/include/freetype2" \
    -DSDL2_DIR="$PREFIX/lib/cmake/SDL2"
  done_ sdl2_ttf
fi
# Music as Ogg Vorbis through the mixer's own stb decoder: a tenth of the WAV's download.
if ! stamp sdl2_mixer-ogg; then
  d=$(fetch libsdl2-mixer)
  cmake_lib sdl2_mixer "$d" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON -DSDL2MIXER_CMD=OFF -DSDL2_DIR="$PREFIX/lib/cmake/SDL2"
  done_ sdl2_mixer-ogg
fi
if ! stamp box2d; then
  d=$(fetch box2d)
  cmake_lib box2d "$d" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
  done_ box2d
fi
if ! stamp sqlite3; then
  # The source package has no amalgamation: sqlite3.c is generated natively, then compiled.
  d=$(fetch sqlite3)
  mkdir -p "$ROOT/build-sqlite3"
  (cd "$ROOT/build-sqlite3" && "$d/configure" >"$ROOT/sqlite3.log" 2>&1 && make sqlite3.c >>"$ROOT/sqlite3.log" 2>&1)
  # Exclusive locking: the write-ahead journal then needs no shared memory, which the browser lacks.
  emcc -O2 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=0 -DSQLITE_DEFAULT_LOCKING_MODE=1 -c "$ROOT/build-sqlite3/sqlite3.c" -o "$ROOT/build-sqlite3/sqlite3.o"
  emar rcs "$PREFIX/lib/libsqlite3.a" "$ROOT/build-sqlite3/sqlite3.o"
  cp "$ROOT/build-sqlite3/sqlite3.h" "$PREFIX/include/"
  done_ sqlite3
fi
