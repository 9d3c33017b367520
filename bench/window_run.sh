#!/usr/bin/env bash
# One measurement run of the window on a virtual X display: the program's share of a core
# over a stretch of play, its resident memory and its threads, and each thread's share.
#   bench/window_run.sh [BINARY] [SCREEN] [SECONDS] [WINDOW]
# BINARY defaults to build/quorvane, SCREEN (the virtual display's size) to 1280x1024,
# SECONDS to 20; WINDOW (e.g. 1200x900) resizes the window first. Environment variables
# (SDL_RENDER_DRIVER, ...) pass through to the program.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
binary="$(realpath "${1:-$root/build/quorvane}")"
screen="${2:-1280x1024}"
seconds="${3:-20}"
export QUORVANE_WINDOW_SIZE="${4:-}"

cd "$root"  # the program reads data/ from here
xvfb-run -a -s "-screen 0 ${screen}x24" bash -s "$binary" "$seconds" <<'RUN'
binary="$1" seconds="$2"
"$binary" </dev/null >/dev/null 2>&1 &
pid=$!
sleep 2
window="$(xwininfo -root -tree | awk '/"quorvane -/ {print $1; exit}')"
if [[ -n "$QUORVANE_WINDOW_SIZE" ]]; then
  python3 - "$window" "${QUORVANE_WINDOW_SIZE%x*}" "${QUORVANE_WINDOW_SIZE#*x}" <<'RESIZE'
import ctypes, sys
x = ctypes.CDLL("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.c_uint]
x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
display = x.XOpenDisplay(None)
x.XResizeWindow(display, int(sys.argv[1], 16), int(sys.argv[2]), int(sys.argv[3]))
x.XSync(display, 0)
RESIZE
fi
sleep 1
ticks() { awk '{print $14 + $15}' "$1"; }  # user + system time, in clock ticks
declare -A start
for task in /proc/$pid/task/*; do start[$task]=$(ticks "$task/stat"); done
before=$(ticks /proc/$pid/stat) began=$(date +%s.%N)
sleep "$seconds"
after=$(ticks /proc/$pid/stat) ended=$(date +%s.%N)
threads=""
for task in /proc/$pid/task/*; do
  used=$(($(ticks "$task/stat") - ${start[$task]:-0}))
  ((used > 0)) && threads+=" $(cut -d' ' -f2 "$task/stat")=$used"
done
size="$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')"
echo "window $size: $(echo "($after - $before) / $(getconf CLK_TCK) / ($ended - $began) * 100" |
  bc -l | xargs printf '%.1f')% of a core," \
  "$(awk '/VmRSS/ {print $2}' /proc/$pid/status) kB resident," \
  "$(awk '/Threads/ {print $2}' /proc/$pid/status) threads; ticks by thread:$threads"
kill "$pid"
wait "$pid" 2>/dev/null || true
RUN
