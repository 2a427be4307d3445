#!/usr/bin/env bash
# Plays the whole cycle with the autopilot in seeds 1..N, each from a fresh save in its own scratch
# data folder, and prints the median and worst game time per level, with the ads watched in it (all
# seeds together, and the fewest in one seed). Non-zero when a seed did not
# play the cycle through (stuck or cut off), naming it.
#   tools/cycle-seeds.sh BINARY [SEEDS] [extra run arguments...]
set -euo pipefail
binary=${1:?the timberloop binary}
seeds=${2:-20}
shift $(( $# >= 2 ? 2 : 1 ))
parallel=${CYCLE_JOBS:-2}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

export binary scratch
run_seed() {
    local seed=$1
    mkdir -p "$scratch/$seed"
    if "$binary" run --autopilot --simulated-ads --seed "$seed" --data-dir "$scratch/$seed" "${@:2}" \
        >"$scratch/$seed.out" 2>"$scratch/$seed.err"; then
        echo 0 >"$scratch/$seed.code"
    else
        echo $? >"$scratch/$seed.code"
    fi
}
export -f run_seed
seq 1 "$seeds" | xargs -P "$parallel" -I{} bash -c 'run_seed "$@"' _ {} "$@"

failed=0
for seed in $(seq 1 "$seeds"); do
    code=$(cat "$scratch/$seed.code")
    if [[ $code != 0 ]]; then
        failed=1
        echo "seed $seed: exit $code"
        grep '^timberloop run: ' "$scratch/$seed.out" | head -6 | sed 's/^/    /'
    fi
done
# The table rows: level, scene, m:ss, completed, ... One line per seed and level; the row of the
# first scene entered again, which ends the cycle, is left out.
levels=${CYCLE_LEVELS:-5}
for seed in $(seq 1 "$seeds"); do
    awk -v seed="$seed" -v levels="$levels" '$1 ~ /^[0-9]+$/ && $1 <= levels && $3 ~ /^[0-9]+:[0-9][0-9]$/ {
        split($3, t, ":"); print seed, $1, $2, t[1] * 60 + t[2], $4, $11 }' "$scratch/$seed.out"
done | sort -k2,2n -k4,4n | awk -v seeds="$seeds" '
    function clock(s) { return sprintf("%d:%02d", s / 60, s % 60) }
    { ads[$2] += $6; adsLeast[$2] = ($2 in adsLeast && adsLeast[$2] < $6) ? adsLeast[$2] : $6; scene[$2] = $3 }
    $5 == "yes" { times[$2] = times[$2] " " $4; count[$2]++ }
    $5 != "yes" { open[$2]++ }
    END {
        printf "%-6s %-8s %9s %8s %8s %9s %9s %9s\n", "level", "scene", "completed", "median", "worst", "not done",
               "ads", "ads least"
        for (level = 1; level in scene; level++) {
            n = split(substr(times[level], 2), sorted, " ")
            median = n == 0 ? 0 : (n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2)
            printf "%-6d %-8s %5d/%-3d %8s %8s %9d %9d %9d\n", level, scene[level], n, seeds, n ? clock(median) : "-",
                   n ? clock(sorted[n]) : "-", open[level], ads[level], adsLeast[level]
        }
    }'
exit $failed
