#!/usr/bin/env bash
# Runs the benchmarks of a release build: the Google Benchmark programs (median of repetitions), then
# the whole-process headless launch from the start-up scene to the first scene.
#
#     bash bench/run.sh            (make bench does the build first)
set -euo pipefail
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$repo/build/release"
for b in json_bench store_bench game_state_bench physics_bench render_bench; do
  "$build/bench/$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_min_time=0.2 2>/dev/null | grep -E "median|^BM_" || true
done
bash "$repo/bench/launch.sh" "$build/app/hoops"
# A whole 60 s one-to-one match, headless, a throw at every spawn (wall time of the whole process).
work=$(mktemp -d "${TMPDIR:-/tmp}/hoops-match.XXXXXX")
start=$(date +%s%N)
"$build/app/hoops" --headless --script "$repo/bench/match.hoops" --data-dir "$work" --log /dev/null
end=$(date +%s%N)
rm -rf "$work"
echo "60 s match, whole process: $(( (end - start) / 1000000 )) ms"
# The window on SDL's offscreen driver (no display needed): process start to the first drawn frame
# and out again, after a warm-up run that fills Mesa's shader cache; and the peak memory of 15 s of
# play at 720x1280.
win=$(mktemp -d "${TMPDIR:-/tmp}/hoops-window.XXXXXX")
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
"$build/app/hoops" --frames 1 --data-dir "$win/warm" --log /dev/null >/dev/null
start=$(date +%s%N)
"$build/app/hoops" --frames 1 --data-dir "$win/first" --log /dev/null >/dev/null
end=$(date +%s%N)
echo "window, start to first drawn frame and exit: $(( (end - start) / 1000000 )) ms"
if command -v /usr/bin/time >/dev/null; then
  /usr/bin/time -f "window, 900 frames at 720x1280: peak %M KiB" \
    "$build/app/hoops" --frames 900 --screen 720x1280 --data-dir "$win/play" --log /dev/null >/dev/null
fi
rm -rf "$win"
