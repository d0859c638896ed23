#!/usr/bin/env bash
# perf_compare.sh: Vexar Raid side by side with Chromium B.S.U. (Debian's vertical shooter) in one
# private Xvfb with the same software GL rasteriser. Prints cores in the home menu, in play and with
# the pause panel open, CPU ms per drawn frame in play (both windows hold the same number of pixels),
# launch -> first frame, and resident memory in play: medians of alternated rounds. Beside it, the
# floor: tools/sdl_floor (a plain SDL program drawing as many sprites as the game's level 1 draws:
# of 32 px under a full-window layer, and sharing out the px the game's frame blends) against the
# game in play; the system's mmap/munmap calls a frame in play and on the home screen
# (strace); and the cores of each screen one tap from the home screen, which rests when its
# picture stands still.
#   tools/perf_compare.sh [-r ROUNDS] [-s SECONDS] [-g GAME_BINARY] [-f FLOOR_BINARY]
# Installs xvfb, xdotool, chromium-bsu, strace and gcc with apt-get when missing. Stops only what it
# started.
set -u
rounds=3 secs=6 warm=3
repo=$(cd "$(dirname "$0")/.." && pwd)
game=$repo/build/release/vexar-raid
floor=$repo/build/release/sdl_floor
while [ $# -gt 0 ]; do
  case "$1" in
    -r) rounds=$2; shift 2 ;;
    -s) secs=$2; shift 2 ;;
    -g) game=$2; shift 2 ;;
    -f) floor=$2; shift 2 ;;
    *) echo "usage: $0 [-r ROUNDS] [-s SECONDS] [-g GAME_BINARY] [-f FLOOR_BINARY]" >&2; exit 2 ;;
  esac
done
[ -x "$game" ] || { echo "perf_compare: no game binary at $game (build it, or give -g)" >&2; exit 2; }
[ -x "$floor" ] || { echo "perf_compare: no plain-SDL program at $floor (build the sdl_floor target, or give -f)" >&2; exit 2; }
peer=/usr/games/chromium-bsu

need=()
command -v Xvfb >/dev/null || need+=(xvfb)
command -v xdotool >/dev/null || need+=(xdotool)
[ -x "$peer" ] || need+=(chromium-bsu)
command -v gcc >/dev/null || need+=(gcc)
command -v strace >/dev/null || need+=(strace)
if [ ${#need[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO apt-get install -y -q "${need[@]}" >/dev/null 2>&1 ||
    { $SUDO apt-get update -q >/dev/null 2>&1; $SUDO apt-get install -y -q "${need[@]}" >/dev/null; } ||
    { echo "perf_compare: cannot install ${need[*]}" >&2; exit 1; }
fi

work=$(mktemp -d /tmp/perf_compare.XXXXXX)
# Counts presented frames and stamps the first one, for any SDL program (ours presents through the
# renderer, the peer swaps GL buffers), in a small shared file the script reads.
cat >"$work/frames.c" <<'EOF'
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
static volatile int64_t* slots;
static void count(void) {
  if (!slots) {
    const char* f = getenv("FRAMES_FILE");
    int fd = f ? open(f, O_RDWR) : -1;
    if (fd < 0) return;
    slots = mmap(0, 16, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    if (slots == MAP_FAILED) { slots = 0; return; }
  }
  if (slots[0]++ == 0) {
    struct timespec t; clock_gettime(CLOCK_REALTIME, &t);
    slots[1] = (int64_t)t.tv_sec * 1000000000LL + t.tv_nsec;
  }
}
void SDL_RenderPresent(void* r) {
  static void (*real)(void*); if (!real) real = dlsym(RTLD_NEXT, "SDL_RenderPresent");
  count(); real(r);
}
void SDL_GL_SwapWindow(void* w) {
  static void (*real)(void*); if (!real) real = dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  count(); real(w);
}
EOF
gcc -shared -fPIC -O2 -o "$work/frames.so" "$work/frames.c" -ldl || exit 1

d=90; while [ -e /tmp/.X11-unix/X$d ] || [ -e /tmp/.X$d-lock ]; do d=$((d + 1)); done
Xvfb :$d -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 & xpid=$!
pid=""
cleanup() { [ -n "$pid" ] && kill "$pid" 2>/dev/null; kill $xpid 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
sleep 1
export DISPLAY=:$d LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
tck=$(getconf CLK_TCK)

# The peer in a window of 600x600 px, the same pixels as ours (450x800), and its own home.
mkdir -p "$work/home"
printf 'screenWidth 600\nscreenHeight 600\nscreenHigh 600\nshow_fps 0\n' >"$work/home/.chromium-bsu"

frames() { od -An -t d8 -N8 "$work/frames" | tr -d ' '; }
first_ns() { od -An -t d8 -j8 -N8 "$work/frames" | tr -d ' '; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
rss_mb() { awk '/VmRSS/ {printf "%.0f", $2 / 1024}' "/proc/$1/status" 2>/dev/null; }

# start WHO ARGS...: launches, waits for its first frame; sets LAUNCH (launch->first frame, s).
start() {
  local who=$1; shift
  head -c 16 /dev/zero >"$work/frames"
  local t0; t0=$(date +%s%N)
  if [ "$who" = ours ]; then
    FRAMES_FILE="$work/frames" LD_PRELOAD="$work/frames.so" XDG_CACHE_HOME="$work/cache" \
      "$game" --assets "$repo/assets" --data-dir "$work/data" "$@" >"$work/$who.log" 2>&1 &
  elif [ "$who" = floor ]; then
    FRAMES_FILE="$work/frames" LD_PRELOAD="$work/frames.so" "$floor" "$@" >"$work/$who.log" 2>&1 &
  else
    HOME="$work/home" FRAMES_FILE="$work/frames" LD_PRELOAD="$work/frames.so" \
      "$peer" --window --noaudio "$@" >"$work/$who.log" 2>&1 &
  fi
  pid=$!
  for _ in $(seq 1 500); do [ "$(frames)" -gt 0 ] && break; kill -0 "$pid" 2>/dev/null || break; sleep 0.01; done
  if [ "$(frames)" -eq 0 ]; then echo "perf_compare: $who showed no frame; its output:" >&2; tail -5 "$work/$who.log" >&2; exit 1; fi
  LAUNCH=$(awk -v a="$(first_ns)" -v b="$t0" 'BEGIN { printf "%.3f", (a - b) / 1e9 }')
}
stop() { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; pid=""; }
key() {
  local w; w=$(xdotool search --pid "$pid" 2>/dev/null | tail -1)
  [ -n "$w" ] && xdotool windowfocus "$w" 2>/dev/null
  xdotool key "$@"
}
# click X Y: a left click at canvas px X,Y of our 450x800 window (0.625 window px per canvas px).
click() {
  local w; w=$(xdotool search --pid "$pid" 2>/dev/null | tail -1)
  [ -n "$w" ] || return
  xdotool mousemove --window "$w" $(( $1 * 625 / 1000 )) $(( $2 * 625 / 1000 )) click 1
}
# measure: cores and frames a second over $secs; sets CORES FPS RSS.
measure() {
  local c0 f0 c1 f1
  c0=$(cpu_ticks "$pid"); f0=$(frames); sleep "$secs"; c1=$(cpu_ticks "$pid"); f1=$(frames)
  CORES=$(awk -v a="$c0" -v b="$c1" -v t="$tck" -v s="$secs" 'BEGIN { printf "%.3f", (b - a) / t / s }')
  FPS=$(awk -v a="$f0" -v b="$f1" -v s="$secs" 'BEGIN { printf "%.1f", (b - a) / s }')
  RSS=$(rss_mb "$pid")
}
# maps: mmap and munmap calls a presented frame over $secs (strace); sets MAPS.
maps() {
  local f0 f1
  f0=$(frames)
  timeout -s INT "$secs" strace -f -c -e trace=mmap,munmap -o "$work/strace" -p "$pid" >/dev/null 2>&1
  f1=$(frames)
  MAPS=$(awk -v f=$((f1 - f0)) '$NF == "mmap" || $NF == "munmap" { n += $4 } END { printf "%.2f", (f > 0 ? n / f : 0) }' "$work/strace")
}

# Our store starts with the first-run walk-through done, so that home and play are what a player
# sees every day after.
printf '%s\n' '{"op":"set_pref","key":"TutGame","int":17}' '{"op":"quit"}' |
  SDL_VIDEODRIVER=offscreen "$game" --assets "$repo/assets" --headless --automation --data-dir "$work/data" >/dev/null 2>&1

declare -A V
add() { V[$1]="${V[$1]:-} $2"; }
# The draws a frame of level 1 records, 7 s in (headless), and the canvas px they blend, for the
# plain-SDL program to match (in px of our 450x800 window: 0.390625 a canvas px).
state=$(printf '%s\n' '{"op":"step","frames":420}' '{"op":"screenshot","file":"'"$work"'/draws.png"}' '{"op":"state"}' '{"op":"quit"}' |
  SDL_VIDEODRIVER=offscreen "$game" --assets "$repo/assets" --headless --automation --data-dir "$work/draws" --play-level 1 2>/dev/null)
draws=$(grep -o '"drawCalls":[0-9]*' <<<"$state" | cut -d: -f2)
[ -n "$draws" ] || { echo "perf_compare: the game did not say how many draws level 1 takes" >&2; exit 1; }
blended=$(grep -o '"drawArea":{[^}]*}' <<<"$state" | grep -o '"blended":[0-9]*' | cut -d: -f2)
[ -n "$blended" ] || { echo "perf_compare: the game did not say how many px level 1 blends" >&2; exit 1; }
blended=$(( blended * 390625 / 1000000 ))
# Screens one tap from the home screen (canvas px of their buttons), each left with Escape; the
# daily reward last, as its popup waits for its own button.
screens=("leaderboard 64 560" "lucky spin 653 707" "rate popup 64 707" "item shop 653 858"
  "level map 360 870" "hangar 360 1146" "settings 653 59" "daily reward 653 560")
for r in $(seq 1 "$rounds"); do
  for who in ours peer; do
    # Home menu (a fresh start on a fresh cache and store the first round, warm after).
    start "$who"
    add "$who.launch" "$LAUNCH"
    sleep "$warm"; measure; add "$who.home" "$CORES"
    if [ "$who" = ours ]; then
      maps; add ours.homemaps "$MAPS"
      for entry in "${screens[@]}"; do
        read -r -a e <<<"$entry"; n=${#e[@]}
        name="${e[*]:0:n-2}"
        click "${e[n-2]}" "${e[n-1]}"; sleep 2; measure; add "rest.$name" "$CORES"; key Escape; sleep 1
      done
    fi
    stop
    # Play, then the pause panel.
    if [ "$who" = ours ]; then start ours --play-level 1; sleep "$warm"
    else start peer; sleep 1; key Return; sleep "$warm"; fi
    measure; add "$who.play" "$CORES"; add "$who.rss" "$RSS"
    add "$who.msframe" "$(awk -v c="$CORES" -v f="$FPS" 'BEGIN { printf "%.1f", (f > 0 ? c * 1000 / f : 0) }')"
    add "$who.fps" "$FPS"
    if [ "$who" = ours ]; then maps; add ours.playmaps "$MAPS"; fi
    if [ "$who" = ours ]; then click 669 53; else key p; fi  # our pause button; the peer's pause key
    sleep 2; measure; add "$who.pause" "$CORES"; stop
    if [ "$who" = ours ]; then
      start floor -n "$draws"; sleep "$warm"; measure; add floor.play "$CORES"; add floor.fps "$FPS"; stop
      start floor -n "$draws" -a "$blended"; sleep "$warm"; measure; add floorpx.play "$CORES"; stop
    fi
  done
done

median() { tr ' ' '\n' | grep -v '^$' | sort -g | awk '{ a[NR] = $1 } END { print (NR ? a[int((NR + 1) / 2)] : "n/a") }'; }
row() {
  local o p; o=$(echo "${V[ours.$2]:-}" | median); p=$(echo "${V[peer.$2]:-}" | median)
  awk -v n="$1" -v o="$o" -v p="$p" -v u="$3" 'BEGIN {
    r = (p + 0 > 0) ? sprintf("%.2f×", o / p) : "n/a"; printf "| %s | %s%s | %s%s | %s |\n", n, o, u, p, u, r }'
}
echo "Vexar Raid ($game) vs Chromium B.S.U., Xvfb + LIBGL_ALWAYS_SOFTWARE=1, medians of $rounds rounds of ${secs}s"
echo
echo "| | Vexar Raid | peer | ratio |"
echo "|---|---|---|---|"
row "cores, home menu" home ""
row "cores, play" play ""
row "cores, pause panel (nothing moves)" pause ""
row "CPU ms per frame at equal pixels, play" msframe ""
row "frames a second, play" fps ""
row "launch → first frame" launch " s"
row "resident memory in play" rss " MB"
echo
echo "The floor: tools/sdl_floor, plain SDL drawing $draws sprites (the draws of a level 1 frame) over an opaque"
echo "background, 60 frames a second, software renderer: of 32 px under one see-through full-window layer, and"
echo "of one size sharing out the $blended window px the game's frame blends, with no layer"
echo
echo "| | Vexar Raid | plain SDL | ratio |"
echo "|---|---|---|---|"
o=$(echo "${V[ours.play]:-}" | median)
for mode in "floor:32-px sprites + layer" "floorpx:the game's blended px"; do
  f=$(echo "${V[${mode%%:*}.play]:-}" | median)
  awk -v o="$o" -v f="$f" -v n="${mode#*:}" 'BEGIN { printf "| cores, play level 1 (%s) | %s | %s | %s |\n", n, o, f, (f + 0 > 0 ? sprintf("%.2f×", o / f) : "n/a") }'
done
echo
echo "| | mmap + munmap a frame |"
echo "|---|---|"
echo "| play | $(echo "${V[ours.playmaps]:-}" | median) |"
echo "| home screen | $(echo "${V[ours.homemaps]:-}" | median) |"
echo
echo "| screen one tap from home | cores | at rest (≤ 0.05) |"
echo "|---|---|---|"
for entry in "${screens[@]}"; do
  read -r -a e <<<"$entry"; n=${#e[@]}; name="${e[*]:0:n-2}"
  c=$(echo "${V[rest.$name]:-}" | median)
  echo "| $name | $c | $(awk -v c="$c" 'BEGIN { print (c + 0 <= 0.05 ? "yes" : "no") }') |"
done
