#!/usr/bin/env bash
# Builds the whole project with clang, its warnings as errors, then runs every
# fuzz target on its seed corpus, as many at once as there are cores.
#   scripts/fuzz.sh [SECONDS]   each target for SECONDS (default 20); 0 runs
#                               each until it fails or is stopped (long runs)
# Findings are left in $FUZZ_OUT (default <build>/fuzz-out/<target>); the
# committed seeds (fuzz/corpus, data/sample) are only read. Exits non-zero on
# a warning or a finding; the targets are fuzzed even when a warning stopped
# part of the build. JOBS sets how many build and fuzz jobs run at once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
build=${FUZZ_BUILD:-build-fuzz}
case $build in /*) ;; *) build=$root/$build ;; esac
out=${FUZZ_OUT:-$build/fuzz-out}
jobs=${JOBS:-$(nproc)}

# target : seed folders (from the repository root) : environment of its own.
# fontconfig keeps its cache until exit, so the plug-in target checks no leaks.
# Qt's picture plug-ins hold thread-local data, whose walk at the leak check
# crashes this clang's leak checker on Debian 12's C library: the picture
# target's leaks are checked without that walk.
targets=(
  "fuzz_farefile:fuzz/corpus/farefile:"
  "fuzz_farefile_roundtrip:fuzz/corpus/farefile:"
  "fuzz_farecsv_roundtrip:fuzz/corpus/farecsv:"
  "fuzz_tapefile:fuzz/corpus/tapefile:"
  "fuzz_inifile:fuzz/corpus/inifile:"
  "fuzz_ticketplugin:fuzz/corpus/ticketplugin data/sample:ASAN_OPTIONS=detect_leaks=0"
  "fuzz_gtfsfeed:fuzz/corpus/gtfsfeed:"
  "fuzz_sounddecode:fuzz/corpus/sounddecode:"
  "fuzz_panelpicture:fuzz/corpus/panelpicture:ASAN_OPTIONS=intercept_tls_get_addr=0"
  "fuzz_namesfile:fuzz/corpus/namesfile:"
)
names=()
for t in "${targets[@]}"; do names+=("${t%%:*}"); done

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DN47_BUILD_TESTS=ON -DN47_BUILD_BENCH=ON -DN47_WERROR=ON >/dev/null
mkdir -p "$out"
status=0
# Everything the project builds, so that no source escapes the warnings; -k 0
# goes on past a failed file.
if cmake --build "$build" -j "$jobs" -- -k 0 >"$out/build.log" 2>&1; then
    echo "clang build: no warnings"
else
    grep -a -E '(warning|error):|^FAILED:' "$out/build.log" || tail -n 40 "$out/build.log"
    echo "clang build: FAILED; the account is in $out/build.log"
    status=1
fi
if ! cmake --build "$build" -j "$jobs" --target "${names[@]}" >>"$out/build.log" 2>&1; then
    echo "fuzz targets: not built; see $out/build.log"
    exit 1
fi

limit=()
[ "$seconds" -gt 0 ] && limit=(-max_total_time="$seconds")

# One target; its verdict goes to <name>.status for the summary.
fuzz_one() {
    local name=$1 seeds=$2 own=$3 d seedDirs=()
    for d in $seeds; do seedDirs+=("$root/$d"); done
    mkdir -p "$out/$name"
    # New inputs go to the first folder; the seeds stay as committed. The
    # fuzzer's running account goes to a log; its last lines show on a finding.
    local log=$out/$name.log
    # shellcheck disable=SC2086
    if env $own "$build/bin/$name" "${limit[@]}" -max_len=70000 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$out/$name/" -print_final_stats=1 "$out/$name" "${seedDirs[@]}" >"$log" 2>&1; then
        echo "fuzz $name: $(grep -a -m1 '^Done ' "$log" || echo done) (seeds $seeds)"
        echo 0 >"$out/$name.status"
    else
        echo "$(tail -n 40 "$log")"$'\n'"fuzz $name: FAILED; the input is in $out/$name/, the account in $log"
        echo 1 >"$out/$name.status"
    fi
}

# Each fuzzer runs on one core: start one per core, the next as one ends.
running=0
for t in "${targets[@]}"; do
    IFS=: read -r name seeds own <<<"$t"
    rm -f "$out/$name.status"
    if [ "$running" -ge "$jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
    fuzz_one "$name" "$seeds" "$own" &
    running=$((running + 1))
done
wait
for name in "${names[@]}"; do
    [ "$(cat "$out/$name.status" 2>/dev/null || echo 1)" = 0 ] || status=1
done
exit $status
