#!/usr/bin/env bash
# Builds every fuzz target with clang and runs each on its seed corpus.
#   scripts/fuzz.sh [SECONDS]   each target for SECONDS (default 20); 0 runs
#                               each until it fails or is stopped (long runs)
# Findings are left in $FUZZ_OUT (default <build>/fuzz-out/<target>); the
# committed seeds (fuzz/corpus, data/sample) are
# only read. Exits non-zero on a finding.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
build=${FUZZ_BUILD:-build-fuzz}
case $build in /*) ;; *) build=$root/$build ;; esac
out=${FUZZ_OUT:-$build/fuzz-out}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DN47_BUILD_TESTS=ON -DN47_BUILD_BENCH=OFF >/dev/null
# target : seed folders (from the repository root) : environment of its own.
# fontconfig keeps its cache until exit, so the plug-in target checks no leaks.
targets=(
  "fuzz_farefile:fuzz/corpus/farefile:"
  "fuzz_farefile_roundtrip:fuzz/corpus/farefile:"
  "fuzz_farecsv_roundtrip:fuzz/corpus/farecsv:"
  "fuzz_tapefile:fuzz/corpus/tapefile:"
  "fuzz_inifile:fuzz/corpus/inifile:"
  "fuzz_ticketplugin:fuzz/corpus/ticketplugin data/sample:ASAN_OPTIONS=detect_leaks=0"
  "fuzz_gtfsfeed:fuzz/corpus/gtfsfeed:"
  "fuzz_namesfile:fuzz/corpus/namesfile:"
)
names=()
for t in "${targets[@]}"; do names+=("${t%%:*}"); done
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "${names[@]}"

limit=()
[ "$seconds" -gt 0 ] && limit=(-max_total_time="$seconds")
status=0
for t in "${targets[@]}"; do
    IFS=: read -r name seeds own <<<"$t"
    seedDirs=()
    for d in $seeds; do seedDirs+=("$root/$d"); done
    mkdir -p "$out/$name"
    # New inputs go to the first folder; the seeds stay as committed. The
    # fuzzer's running account goes to a log; its last lines show on a finding.
    log=$out/$name.log
    # shellcheck disable=SC2086
    if env $own "$build/bin/$name" "${limit[@]}" -max_len=70000 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$out/$name/" -print_final_stats=1 "$out/$name" "${seedDirs[@]}" >"$log" 2>&1; then
        echo "fuzz $name: $(grep -a -m1 '^Done ' "$log" || echo done) (seeds $seeds)"
    else
        tail -n 40 "$log"
        echo "fuzz $name: FAILED; the input is in $out/$name/, the account in $log"
        status=1
    fi
done
exit $status
