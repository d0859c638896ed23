#!/usr/bin/env bash
# Plays the campaign once in order with the human-limit pilot and no free continue token (economy),
# then every level with SEEDS seeds by each pilot in parallel (difficulty), and writes
# docs/balance.md and docs/balance.png.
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
[ -n "${SKIP_CAMPAIGN:-}" ] || "$BUILD/bot" --campaign --pilot human --last "$LEVELS" --seed 7 --tokens 0 --out "$OUT/balance_campaign.json" 2>"$WORK/campaign.log" >/dev/null
for p in human super; do for l in $(seq 1 "$LEVELS"); do for s in $(seq 1 "$SEEDS"); do echo "$p $l $s"; done; done; done |
  xargs -P "$JOBS" -n 3 sh -c '"$0" --profile "$1" --pilot "$2" --level "$3" --seed "$4" 2>/dev/null | tail -n 1' "$BUILD/bot" "$OUT/balance_campaign.json" \
  > "$WORK/results.jsonl"
sort "$WORK/results.jsonl" > "$OUT/balance_runs.jsonl"
echo "played $LEVELS levels x $SEEDS seeds x 2 pilots and one campaign in $(( $(date +%s) - start )) s"
"$BUILD/bot" --report "$OUT/balance_runs.jsonl" --campaign-file "$OUT/balance_campaign.json" --md "$OUT/balance.md" --png "$OUT/balance.png"
