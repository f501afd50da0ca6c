#!/usr/bin/env bash
# Builds and runs every test.
# N47_SANITIZE=address,undefined scripts/test.sh runs them (in build-sanitize/)
# on a build with those sanitizers (leaks inside system libraries excepted).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/build-dir.sh"
bash "$root/scripts/build.sh"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
cd "$build"
ctest --output-on-failure -j "$(nproc)"
