#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each on its seed corpus.
#   scripts/fuzz.sh [SECONDS]   each target for SECONDS (default 20); 0 runs
#                               each until it fails or is stopped (long runs)
# Findings are left in $FUZZ_OUT (default <build>/fuzz-out/<target>); the
# committed seeds in fuzz/corpus are only read. Exits non-zero on a finding.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
build=${FUZZ_BUILD:-build-fuzz}
case $build in /*) ;; *) build=$root/$build ;; esac
out=${FUZZ_OUT:-$build/fuzz-out}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DN47_BUILD_TESTS=OFF -DN47_BUILD_BENCH=OFF >/dev/null
targets=(fuzz_farefile:farefile fuzz_farefile_roundtrip:farefile fuzz_farecsv_roundtrip:farecsv)
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "${targets[@]%%:*}"

limit=()
[ "$seconds" -gt 0 ] && limit=(-max_total_time="$seconds")
status=0
for t in "${targets[@]}"; do
    name=${t%%:*}
    seeds=$root/fuzz/corpus/${t##*:}
    mkdir -p "$out/$name"
    echo "== $name (${seconds}s, seeds $seeds)"
    # New inputs go to the first folder; the seeds stay as committed.
    if ! "$build/bin/$name" "${limit[@]}" -max_len=70000 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$out/$name/" -print_final_stats=1 "$out/$name" "$seeds"; then
        echo "$name: FAILED; the input is in $out/$name/"
        status=1
    fi
done
exit $status
