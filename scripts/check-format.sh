#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what clang-format makes of it.
# `make format` (or the same clang-format -i) rewrites them.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
echo "format: every C++ file as clang-format writes it"
