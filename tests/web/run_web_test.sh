#!/usr/bin/env bash
# The web page test: builds the page into build-web/ (and its SIMD128 build into
# build-web-simd/), checks the AVX2 intrinsics on SIMD128 under node, then plays the page in
# headless Chromium and compares its pictures, keys and messages with the native executable's.
# Usage: tests/web/run_web_test.sh [native executable, default build/quorvane]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
native="${1:-$root/build/quorvane}"
if [[ ! -x "$native" ]]; then
  echo "web test: no native executable at $native; build it first" >&2
  exit 1
fi

start=$SECONDS
timeout 1200 "$root/scripts/web" >/dev/null
echo "web test: page built in $((SECONDS - start)) s"
# The AVX2 intrinsics the SIMD128 build runs on pairs of WebAssembly vectors, against x86's.
node "$root/build-web-simd/avx2_on_simd128_check.js"
start=$SECONDS
timeout 600 python3 "$root/tests/web/page_check.py" \
  --page "$root/build-web" --native "$native" --source "$root"
echo "web test: page checked in $((SECONDS - start)) s"
