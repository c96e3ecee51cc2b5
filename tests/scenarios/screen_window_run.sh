#!/usr/bin/env bash
# Plays the game in its window for N frames on SDL's offscreen video driver, which needs no display,
# and checks that it started, drew every frame and closed cleanly (exit status 0).
#
#   screen_window_run.sh HOOPS CONFIG N
set -u
[ $# -eq 3 ] || { echo "usage: screen_window_run.sh HOOPS CONFIG N" >&2; exit 2; }
hoops="$1"
config="$2"
frames="$3"

tmp="$(mktemp -d "${TMPDIR:-/tmp}/hoops-window.XXXXXX")" || exit 2
trap 'rm -rf "$tmp"' EXIT

SDL_VIDEODRIVER=offscreen "$hoops" --frames "$frames" --data-dir "$tmp/data" --config "$config" \
    --log "$tmp/game.log" > "$tmp/stdout" 2> "$tmp/stderr"
status=$?

fail() {
    echo "screen_window_run: $*" >&2
    echo "---- stdout" >&2; cat "$tmp/stdout" >&2
    echo "---- stderr" >&2; cat "$tmp/stderr" >&2
    echo "---- last lines of the game log" >&2; tail -n 40 "$tmp/game.log" >&2 2>/dev/null
    exit 1
}

[ "$status" -eq 0 ] || fail "the window run ended with status $status"
grep -q "^Ran $frames frames in a window of 480x800 pixels, $frames drawn$" "$tmp/stdout" ||
    fail "expected $frames frames drawn in a 480x800 window"
grep -q "without drawing" "$tmp/game.log" && fail "the window ran without drawing"
exit 0
