#!/usr/bin/env bash
# Renders the README's screenshots with the headless program, driven through --automation:
#   tools/screenshots.sh [PROGRAM] [OUT_DIR]      (make screenshots)
# A fresh profile in a scratch data directory (a few coins and unlocked levels arranged through
# set_pref), a fixed seed and clock, so the pictures are the same from run to run.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$here/build/release/vexar-raid}"
out="${2:-$here/docs}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# One automation session; send LINE prints the answer line to $answer.
start() {
    coproc GAME { "$bin" --headless --automation --assets "$here/assets" --data-dir "$data" --seed 7 \
        --now 2027-01-05T09:30:00 "$@" 2>/dev/null; }
}
send() {
    echo "$1" >&"${GAME[1]}"
    IFS= read -r answer <&"${GAME[0]}"
    case "$answer" in *'"ok":false'*) echo "screenshots: $1 -> $answer" >&2; exit 1 ;; esac
}
field() { grep -o "\"$1\":[^,}]*" <<<"$answer" | head -1 | cut -d: -f2- | tr -d '"'; }
stop() {
    send '{"op":"quit"}'
    wait "$GAME_PID" 2>/dev/null || true
}
shot() {
    rm -f "$out/$1.png"  # the program never overwrites a file
    send "{\"op\":\"screenshot\",\"file\":\"$out/$1.png\"}"
    echo "wrote $out/$1.png"
}

# Keeps the level going until $1 (a function reading $answer) says so; a lost ship is bought
# back with coins, and the ship sweeps from side to side so its shots reach the whole field.
play_until() {
    local i
    for ((i = 0; i < 600; ++i)); do
        send '{"op":"step","seconds":1}'
        send '{"op":"state"}'
        if [[ "$(field panel)" == saveme ]]; then
            send '{"op":"click","name":"btnBuyCoin"}'
            send '{"op":"step","seconds":1}'
            continue
        fi
        if "$1"; then return 0; fi
        case $((i % 4)) in
            0) send '{"op":"key","key":"left","hold":true}' ;;
            1) send '{"op":"key","key":"left","hold":false}' ;;
            2) send '{"op":"key","key":"right","hold":true}' ;;
            3) send '{"op":"key","key":"right","hold":false}' ;;
        esac
    done
    return 1
}

# Menus: a player a few levels in (the first-run walk-through behind them), with coins to spend.
start
send '{"op":"set_pref","key":"TutGame","int":17}'
send '{"op":"set_pref","key":"coin","int":2450}'
send '{"op":"set_pref","key":"max","int":4}'
send '{"op":"restart"}'
send '{"op":"step","seconds":3}'
shot home
send '{"op":"screen","name":"SELECTLEVEL"}'
send '{"op":"step","seconds":2}'
shot level-select
send '{"op":"screen","name":"SHOP"}'
send '{"op":"step","seconds":2}'
shot hangar
stop

# A level in action: the first formation under fire, the ship steered with the keys.
start --play-level 1
send '{"op":"step","seconds":7}'
send '{"op":"key","key":"right","hold":true}'
send '{"op":"step","frames":25}'
send '{"op":"key","key":"right","hold":false}'
send '{"op":"step","frames":40}'
shot level
stop

# A boss: level 5 played until its boss is in.
start --play-level 5
send '{"op":"set_pref","key":"coin","int":50000}'
boss_in() { [[ "$answer" == *'"boss":{'* ]]; }
play_until boss_in || { echo "screenshots: no boss came in level 5" >&2; exit 1; }
send '{"op":"key","key":"right","hold":false}'
send '{"op":"key","key":"left","hold":false}'
send '{"op":"step","seconds":2}'
send '{"op":"key","key":"right","hold":true}'
send '{"op":"step","frames":30}'
send '{"op":"key","key":"right","hold":false}'
send '{"op":"step","seconds":1}'
shot boss
stop
