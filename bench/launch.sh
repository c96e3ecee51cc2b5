#!/usr/bin/env bash
# Whole-process headless launch: the game from its start-up scene to the first scene, a fresh data
# folder each run, after one warm-up. Prints the wall time of each run and the median.
#
#     bash bench/launch.sh PATH/TO/hoops [RUNS]
set -euo pipefail
hoops=${1:?usage: launch.sh PATH/TO/hoops [RUNS]}
runs=${2:-11}
work=$(mktemp -d "${TMPDIR:-/tmp}/hoops-launch.XXXXXX")
trap 'rm -rf "$work"' EXIT
"$hoops" --headless --data-dir "$work/warm" --log /dev/null >/dev/null
times=()
for i in $(seq "$runs"); do
  start=$(date +%s%N)
  "$hoops" --headless --data-dir "$work/run$i" --log /dev/null >/dev/null
  end=$(date +%s%N)
  times+=($(( (end - start) / 1000 )))
done
sorted=($(printf '%s\n' "${times[@]}" | sort -n))
echo "launch to first scene, wall us: ${times[*]}"
echo "launch median: $(( sorted[runs / 2] / 1000 )).$(( (sorted[runs / 2] % 1000) / 100 )) ms"
