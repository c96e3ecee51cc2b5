#!/usr/bin/env bash
# Runs one scenario script through the automation driver on a fresh data folder, with the set-up its
# header asks for, and compares what it prints with its golden file (SCRIPT.out) when there is one.
#
#   run_scenario.sh --hoops BIN [--server BIN] [--png-check BIN] [--shots DIR] [--no-screenshots]
#                   [--config FILE] [--update] SCRIPT.hoops
#
# --hoops     the game (build/<dir>/app/hoops)
# --server    the loopback game server (build/<dir>/tests/loopback_server); needed for "# server:"
# --png-check the screenshot checker (build/<dir>/tests/scenarios/png_check); needed for "# png:"
# --shots     the folder for the run's screenshots: the script's "$SHOTS" stands for it (default: a
#             temporary folder, removed afterwards). Keep it out of the source tree.
# --no-screenshots  run the script with its screenshot commands left out and no "# png:" checks;
#             its output must still match the golden file (a screenshot never changes a run)
# --config    the settings to start from (default: data/config.json of this checkout)
# --update    write the output to SCRIPT.out instead of comparing with it
#
# Header lines, in the comment block at the top of the script (before its first command):
#   # server: MODE [COMMAND=MODE]...   start the loopback server (modes: normal, error, empty,
#                                      http-error, hang, garbage, huge); serverURL points at it
#   # config: KEY=JSON [KEY=JSON]...   override settings: isFBConnected=true, DailyBonus=10,
#                                      serverURL="http://127.0.0.1:1/"
#   # args: OPTION...                  more options for hoops: --seed 3 --clock 2026-12-31T10:00:00Z
#   # kv: KEY int|float|text VALUE     a stored value written before the run (by a first, short run
#                                      of the driver on the same data folder); VALUE as in a script
#   # exit: N                          the exit status the run must end with (default 0); when it is
#                                      not 0, what the driver wrote to stderr (the FAIL line) is
#                                      compared too, after the printed output
#   # png: FILE CHECK [ARGS]...        after the run, a check of the screenshot FILE (relative to
#                                      the shots folder) by png_check: size W H, notblank [PERCENT],
#                                      pixel X Y R G B TOL, region X0 Y0 X1 Y1 mean|contains|lacks
#                                      R G B TOL [N], differs OTHER.png [PERCENT]; x right, y up, (0, 0)
#                                      the bottom left pixel (tests/support/png_checks.h)
#
# A script takes its screenshots as "screenshot $SHOTS/NAME.png"; $SHOTS is replaced (in a copy of
# the script, line for line) by the shots folder before the run.
#
# The loopback server's address ("http://127.0.0.1:PORT/", a new port each run) is written as
# SERVER_URL/ in the output before it is compared, so golden files hold no port.
#
# Exit status: 0 when the run ended as expected and its output matched; 1 otherwise; 2 for a bad
# command line or header. Everything is removed and the server stopped on every way out.
set -u

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
hoops=""
server=""
png_check=""
shots=""
no_screenshots=0
config="$here/../../data/config.json"
update=0
script=""

die() { echo "run_scenario: $*" >&2; exit 2; }

while [ $# -gt 0 ]; do
    case "$1" in
        --hoops) hoops="${2:-}"; shift 2 ;;
        --server) server="${2:-}"; shift 2 ;;
        --png-check) png_check="${2:-}"; shift 2 ;;
        --shots) shots="${2:-}"; shift 2 ;;
        --no-screenshots) no_screenshots=1; shift ;;
        --config) config="${2:-}"; shift 2 ;;
        --update) update=1; shift ;;
        -*) die "unknown option $1" ;;
        *) [ -z "$script" ] || die "one script at a time"; script="$1"; shift ;;
    esac
done
[ -n "$script" ] || die "usage: run_scenario.sh --hoops BIN [--server BIN] [--png-check BIN] [--shots DIR] [--no-screenshots] [--config FILE] [--update] SCRIPT.hoops"
[ -x "$hoops" ] || die "--hoops must name the game's executable (got \"$hoops\")"
[ -r "$script" ] || die "cannot read $script"
[ -r "$config" ] || die "cannot read the settings $config"

tmp="$(mktemp -d "${TMPDIR:-/tmp}/hoops-scenario.XXXXXX")" || die "cannot make a temporary folder"
server_pid=""
cleanup() {
    if [ -n "$server_pid" ]; then
        kill "$server_pid" 2>/dev/null
        wait "$server_pid" 2>/dev/null
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# ---- the header

server_modes=()
config_overrides=()
extra_args=()
kv_lines=()
png_lines=()
expected_exit=0
while IFS= read -r line || [ -n "$line" ]; do
    line="${line%$'\r'}"
    case "$line" in
        "#"*) ;;
        *[![:space:]]*) break ;;  # the first command ends the header
        *) continue ;;
    esac
    body="${line#\#}"
    body="${body#"${body%%[![:space:]]*}"}"
    key="${body%%:*}"
    [ "$key" = "$body" ] && continue
    value="${body#*:}"
    value="${value#"${value%%[![:space:]]*}"}"
    case "$key" in
        server) read -r -a words <<< "$value"; server_modes+=("${words[@]}"); [ ${#words[@]} -gt 0 ] || server_modes+=(normal) ;;
        config) read -r -a words <<< "$value"; config_overrides+=("${words[@]}") ;;
        args) read -r -a words <<< "$value"; extra_args+=("${words[@]}") ;;
        kv) kv_lines+=("$value") ;;
        exit) expected_exit="$value" ;;
        png) png_lines+=("$value") ;;
    esac
done < "$script"
case "$expected_exit" in ''|*[!0-9]*) die "# exit: wants a number, not \"$expected_exit\"" ;; esac
[ $no_screenshots -eq 1 ] && png_lines=()
if [ ${#png_lines[@]} -gt 0 ]; then
    [ -x "$png_check" ] || die "the script checks screenshots: --png-check must name png_check"
fi

# ---- the screenshots

if [ -z "$shots" ]; then shots="$tmp/shots"; fi
case "$shots" in /*) ;; *) shots="$(pwd)/$shots" ;; esac
case "$shots" in *'"'*|*'\\'*|*'&'*) die "the shots folder may hold no quote, backslash or &: $shots" ;; esac
case "$png_check" in ''|/*) ;; *) png_check="$(pwd)/$png_check" ;; esac
run_script="$script"
if [ $no_screenshots -eq 1 ]; then
    # The screenshot commands become comments: same lines, same line numbers in a FAIL line.
    run_script="$tmp/script.hoops"
    sed -E 's/^([[:space:]]*)screenshot([[:space:]]|$)/\1# screenshot left out: /' "$script" > "$run_script" ||
        die "cannot copy $script"
elif grep -q '\$SHOTS' "$script"; then
    mkdir -p "$shots" || die "cannot make the shots folder $shots"
    rm -f "$shots"/*.png
    run_script="$tmp/script.hoops"
    SHOTS="$shots" awk '{ gsub(/\$SHOTS/, ENVIRON["SHOTS"]); print }' "$script" > "$run_script" ||
        die "cannot copy $script"
fi

# ---- the game server

server_url=""
if [ ${#server_modes[@]} -gt 0 ]; then
    [ -x "$server" ] || die "the script asks for a server: --server must name loopback_server"
    mode_args=()
    for m in "${server_modes[@]}"; do mode_args+=(--mode "$m"); done
    "$server" --port-file "$tmp/server.url" "${mode_args[@]}" > "$tmp/server.log" 2>&1 &
    server_pid=$!
    for _ in $(seq 1 100); do
        [ -s "$tmp/server.url" ] && break
        kill -0 "$server_pid" 2>/dev/null || { cat "$tmp/server.log" >&2; die "the loopback server did not start"; }
        sleep 0.05
    done
    [ -s "$tmp/server.url" ] || die "the loopback server wrote no address"
    server_url="$(head -n 1 "$tmp/server.url")"
fi

# ---- the settings

cfg="$tmp/config.json"
cp "$config" "$cfg" || die "cannot copy $config"
set_config() {  # KEY JSON: replaces the value of one key of the flat settings object
    awk -v key="$1" -v val="$2" '
        !done && match($0, "^[ \t]*\"" key "\"[ \t]*:") {
            rest = substr($0, RLENGTH + 1)
            print substr($0, 1, RLENGTH) " " val ((rest ~ /,[ \t]*$/) ? "," : "")
            done = 1
            next
        }
        { print }
        END { if (!done) exit 3 }' "$cfg" > "$cfg.new" || die "the settings have no key \"$1\" to override"
    mv "$cfg.new" "$cfg"
}
[ -n "$server_url" ] && set_config serverURL "\"$server_url\""
for o in "${config_overrides[@]}"; do
    case "$o" in *=*) ;; *) die "# config: wants KEY=VALUE, not \"$o\"" ;; esac
    set_config "${o%%=*}" "${o#*=}"
done

# ---- the stored values, written by a first short run

data="$tmp/data"
has_log=0
for a in "${extra_args[@]}"; do [ "$a" = "--log" ] && has_log=1; done
log_args=()
[ $has_log -eq 1 ] || log_args=(--log "$tmp/game.log")
if [ ${#kv_lines[@]} -gt 0 ]; then
    for kv in "${kv_lines[@]}"; do printf 'kv set %s\n' "$kv"; done > "$tmp/seed.hoops"
    if ! "$hoops" --headless --script "$tmp/seed.hoops" --data-dir "$data" --config "$cfg" \
            --log "$tmp/seed.log" > /dev/null 2> "$tmp/seed.err"; then
        cat "$tmp/seed.err" >&2
        die "the # kv: lines could not be stored"
    fi
fi

# ---- the run

"$hoops" --headless --script "$run_script" --data-dir "$data" --config "$cfg" "${log_args[@]}" "${extra_args[@]}" \
    > "$tmp/stdout" 2> "$tmp/stderr"
status=$?
if [ "$status" -ne "$expected_exit" ]; then
    echo "run_scenario: $(basename "$script") ended with status $status, expected $expected_exit" >&2
    cat "$tmp/stderr" >&2
    if [ -s "$tmp/game.log" ]; then
        echo "---- last lines of the game log" >&2
        tail -n 40 "$tmp/game.log" >&2
    fi
    echo "---- output" >&2
    cat "$tmp/stdout" >&2
    exit 1
fi
# A script about a failure compares its FAIL line too: it follows the printed output.
[ "$expected_exit" -eq 0 ] || cat "$tmp/stderr" >> "$tmp/stdout"

# The server's port differs from run to run: the output names it SERVER_URL/.
if [ -n "$server_url" ]; then
    awk -v url="$server_url" '{
        out = ""
        while ((i = index($0, url)) > 0) { out = out substr($0, 1, i - 1) "SERVER_URL/"; $0 = substr($0, i + length(url)) }
        print out $0
    }' "$tmp/stdout" > "$tmp/stdout.new" && mv "$tmp/stdout.new" "$tmp/stdout"
fi

# ---- the screenshots' pixels

png_failed=0
for line in "${png_lines[@]}"; do
    read -r -a words <<< "$line"
    [ ${#words[@]} -ge 2 ] || die "# png: wants FILE CHECK..., not \"$line\""
    # From the shots folder: FILE and a `differs` picture are both named relative to it.
    if ! (cd "$shots" && "$png_check" "${words[@]}"); then
        echo "run_scenario: $(basename "$script"): the screenshot check \"$line\" failed" >&2
        png_failed=1
    fi
done
[ $png_failed -eq 0 ] || exit 1

golden="${script%.hoops}.out"
if [ $update -eq 1 ]; then
    cp "$tmp/stdout" "$golden" || exit 1
    echo "run_scenario: wrote $golden"
elif [ -f "$golden" ]; then
    if ! diff -u --label "$(basename "$golden")" --label "output" "$golden" "$tmp/stdout"; then
        echo "run_scenario: the output differs from $(basename "$golden")" >&2
        exit 1
    fi
else
    cat "$tmp/stdout"
fi
exit 0
