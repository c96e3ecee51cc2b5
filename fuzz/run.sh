#!/usr/bin/env bash
# Builds the `fuzz` preset and runs every libFuzzer target in build/fuzz/fuzz/ for SECONDS seconds.
#
#     bash fuzz/run.sh SECONDS
#
# Each target starts from a copy of fuzz/seeds/<target>/ in a temporary folder (the repository is
# never written to) and uses fuzz/dicts/<target>.dict when there is one. An input that crashes a
# target, trips a sanitizer or fails one of its checks is kept in build/fuzz/crashes/<target>/ with
# the target's log; replay it with `build/fuzz/fuzz/<target> <file>`. Exits non-zero if any did.
set -euo pipefail

if [[ $# -ne 1 || ! $1 =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 SECONDS   (seconds of fuzzing per target)" >&2
  exit 2
fi
seconds_each=$1
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$repo"

cmake --preset fuzz
cmake --build --preset fuzz

shopt -s nullglob
targets=()
for exe in build/fuzz/fuzz/*_fuzz; do
  [[ -f $exe && -x $exe ]] && targets+=("$exe")
done
if [[ ${#targets[@]} -eq 0 ]]; then
  echo "fuzz/run.sh: no fuzz targets were built in build/fuzz/fuzz/" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/hoops-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
crashes="$repo/build/fuzz/crashes"

# UBSan only reports and carries on unless told to stop; a report must count as a failure.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"

failed=()
for exe in "${targets[@]}"; do
  name=$(basename "$exe")
  corpus="$work/corpus/$name"
  mkdir -p "$corpus" "$crashes/$name"
  if [[ -d fuzz/seeds/$name ]]; then
    cp -R "fuzz/seeds/$name/." "$corpus/"
  fi
  args=(-max_total_time="$seconds_each" -timeout=10 -print_final_stats=1 -artifact_prefix="$crashes/$name/")
  if [[ -f fuzz/dicts/$name.dict ]]; then
    args+=(-dict="fuzz/dicts/$name.dict")
  fi
  log="$work/$name.log"
  echo "== $name: ${seconds_each} s, $(find "$corpus" -type f | wc -l) seeds"
  if "$exe" "${args[@]}" "$corpus" >"$log" 2>&1; then
    grep -E '^(stat::number_of_executed_units|stat::new_units_added|stat::peak_rss_mb)' "$log" | sed 's/^/   /' || true
  else
    status=$?
    cp "$log" "$crashes/$name/last.log"
    echo "!! $name failed (exit $status); log kept in $crashes/$name/last.log, last lines:"
    tail -n 40 "$log" | sed 's/^/   /'
    failed+=("$name")
  fi
done

if [[ ${#failed[@]} -gt 0 ]]; then
  echo "fuzz/run.sh: ${#failed[@]} target(s) failed: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz/run.sh: ${#targets[@]} target(s) ran ${seconds_each} s each without a failure"
