#!/usr/bin/env bash
# Plays the campaign once in order (economy), then every level with SEEDS seeds in parallel
# (difficulty), and writes docs/balance.md and docs/balance.png.
set -euo pipefail
BUILD=${BUILD:-build/release}
SEEDS=${SEEDS:-10}
LEVELS=${LEVELS:-35}
JOBS=${JOBS:-12}
OUT=${OUT:-docs}
WORK=$(mktemp -d /tmp/vexar-balance.XXXXXX)
trap 'rm -rf "$WORK"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
mkdir -p "$OUT"
start=$(date +%s)
[ -n "${SKIP_CAMPAIGN:-}" ] || "$BUILD/bot" --campaign --last "$LEVELS" --seed 7 --tokens 2 --out "$OUT/balance_campaign.json" 2>"$WORK/campaign.log" >/dev/null
for l in $(seq 1 "$LEVELS"); do for s in $(seq 1 "$SEEDS"); do echo "$l $s"; done; done |
  xargs -P "$JOBS" -n 2 sh -c '"$0" --profile "$1" --level "$2" --seed "$3" 2>/dev/null | tail -n 1' "$BUILD/bot" "$OUT/balance_campaign.json" \
  > "$WORK/results.jsonl"
sort "$WORK/results.jsonl" > "$OUT/balance_runs.jsonl"
echo "played $LEVELS levels x $SEEDS seeds and one campaign in $(( $(date +%s) - start )) s"
"$BUILD/bot" --report "$OUT/balance_runs.jsonl" --campaign-file "$OUT/balance_campaign.json" --md "$OUT/balance.md" --png "$OUT/balance.png"
