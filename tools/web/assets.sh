#!/usr/bin/env bash
# Stages the game's assets for the browser's package into DIR: the same files, except that each
# sound of four seconds or more (the music) becomes Ogg Vorbis, which the page downloads at a tenth
# of the WAV's size. The game finds a sound as .wav or .ogg. The translations go in compiled, as
# the installed game keeps them (Locale/<language>.mo). Output is the same for the same input
# (a fixed stream serial).
set -euo pipefail
cd "$(dirname "$0")/../.."
out=${1:?usage: assets.sh DIR}
command -v oggenc >/dev/null || { echo "assets.sh: oggenc not found (Debian's vorbis-tools; make web installs it)" >&2; exit 1; }
command -v msgfmt >/dev/null || { echo "assets.sh: msgfmt not found (Debian's gettext; make web installs it)" >&2; exit 1; }
rm -rf "$out.tmp"
mkdir -p "$out.tmp"
cp -a assets/. "$out.tmp/"
find "$out.tmp" -name README.md -delete
mkdir -p "$out.tmp/Locale"
for lang in $(grep '^[a-z]' po/LINGUAS); do
  msgfmt --check -o "$out.tmp/Locale/$lang.mo" "po/$lang.po"
done
for wav in "$out.tmp"/Sounds/*.wav; do
  seconds=$(python3 -c 'import sys,wave; w=wave.open(sys.argv[1]); print(w.getnframes() // w.getframerate())' "$wav")
  if [ "$seconds" -ge 4 ]; then
    oggenc -Q -q 3 --serial 1 -o "${wav%.wav}.ogg" "$wav"
    rm "$wav"
  fi
done
rm -rf "$out"
mv "$out.tmp" "$out"
du -sh "$out/Sounds"
