#!/usr/bin/env bash
# Instructions of play frame 900 and of its stages, counted with callgrind over frame/whole.
#
#   bench/frame_instructions.sh [build/quorvane_bench]
#
# QUORVANE_SIMD picks the path, as for the program. The benchmark draws frames 0 to 899
# before its first measured frame, so it runs twice, once and three times over: each
# figure is the difference of the two runs' inclusive counts over the difference of their
# calls of drawPlayFrame. The executable's large-page segment keeps valgrind from naming
# its functions, so they are found by address: nm's, moved to where valgrind loads a
# position-independent executable.
set -euo pipefail
bench="${1:-build/quorvane_bench}"
out="$(mktemp -d)"
trap '[ -n "${QUORVANE_KEEP:-}" ] || rm -rf "$out"' EXIT
load_base=$((0x108000))

count() {  # run name, repetitions: callgrind over frame/whole, annotated inclusively
  valgrind --tool=callgrind --callgrind-out-file="$out/$1.out" "$bench" \
    --benchmark_filter='^frame/whole/' --benchmark_min_time=0.02 \
    --benchmark_repetitions="$2" >/dev/null 2>"$out/$1.log"
  callgrind_annotate --inclusive=yes --threshold=100 "$out/$1.out" >"$out/$1.txt"
}
count short 1
count long 3

address() {  # the loaded address of a function, by its demangled name's start
  local at
  at="$(nm -C "$bench" | awk -v name="$1" 'index($0, " " name "(") && $2 ~ /[Tt]/ {print $1; exit}')"
  printf '0x%016x' $((0x$at + load_base))
}
inclusive() {  # run, address: the function's inclusive count
  awk -v at="$2" 'index($0, "???:" at " ") {gsub(",", "", $1); print $1; exit}' "$out/$1.txt"
}
calls() {  # run, address: calls of the function (named once in full, then by its number)
  awk -v at="$2" '
    /^c?fn=\([0-9]+\) / && index($0, at) && id == "" {id = substr($1, index($1, "("))}
    /^cfn=/ && id != "" && substr($1, 5) == id {getline; sub("calls=", "", $1); n += $1}
    END {print n + 0}' "$out/$1.out"
}
frame="$(address drawPlayFrame)"
frames=$(($(calls long "$frame") - $(calls short "$frame")))
echo "frames counted: $frames (path: ${QUORVANE_SIMD:-widest})"
stage() {  # function: its instructions a frame
  local at a b
  at="$(address "$1")"
  a="$(inclusive long "$at")"
  b="$(inclusive short "$at")"
  echo $(((${a:-0} - ${b:-0}) / frames))
}
whole="$(stage drawPlayFrame)"
rest=$whole
# The kernels are reached by tail jumps, which callgrind does not count as calls: the light
# texture is counted in composePlayLights, drawFaces as drawMesh less its sort.
sort="$(stage sortFacesByDepth)"
for s in "light texture:composePlayLights" "drawFaces:drawMesh" "sort faces:sortFacesByDepth" \
  "transforms (face and carrier):transformMesh" "turn meshes:rotateMesh" "flares:drawFlares"; do
  n="$(stage "${s#*:}")"
  [ "${s#*:}" = drawMesh ] && n=$((n - sort))
  rest=$((rest - n))
  printf '%-34s %12s\n' "${s%%:*}" "$n"
done
printf '%-34s %12s\n' "clear, positions (the rest)" "$rest"
printf '%-34s %12s\n' "whole frame (drawPlayFrame)" "$whole"
