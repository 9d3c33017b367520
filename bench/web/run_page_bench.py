#!/usr/bin/env python3
"""The page's frame time in headless Chromium, each build of the page, beside the native frame.

Serves build-web/ (built by scripts/web), opens frame_bench.html there, which plays the
whole shipped path (or the frames --frames names) at the size --size names in fresh
instances of the plain and the SIMD128 build, and prints the mean frame of each next to
frame/alongPath of the native benchmark at that size on each of its paths, in rounds that
alternate the page and the native runs.
Pin both to the same cores by running it under taskset (its children inherit the set).
"""
import argparse
import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
import page_check  # noqa: E402  (the test's server and headless Chromium)


def native_frame(bench, path, size):
    """Microseconds of frame/alongPath on one instruction-set path, at the size."""
    command = [bench, "--benchmark_filter=^frame/alongPath$", "--benchmark_format=json"]
    done = subprocess.run(command, env=dict(os.environ, QUORVANE_SIMD=path, QUORVANE_RESOLUTION=size),
                          capture_output=True, text=True, check=True)
    text = done.stdout[done.stdout.index("{"):done.stdout.rindex("}") + 1]
    return json.loads(text)["benchmarks"][0]["real_time"]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--page", default="build-web", help="the built page's folder")
    parser.add_argument("--bench", default="build/quorvane_bench", help="the native benchmark")
    parser.add_argument("--rounds", type=int, default=5,
                        help="rounds, each one page load (every build once) and one native run a path")
    parser.add_argument("--size", default="1x", help="the size drawn at: 1x, 2x, 4x or 8x (QUORVANE_RESOLUTION)")
    parser.add_argument("--frames", help="only these frames of the path in the page, FIRST-LAST (QUORVANE_FRAMES)")
    parser.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    options = parser.parse_args()

    server, reports = page_check.serve(os.path.abspath(options.page))
    page_check.PAGE_TIMEOUT = 300
    series = {}  # name -> microseconds a frame, one a round
    try:
        for round_index in range(options.rounds):
            url = "http://127.0.0.1:%d/frame_bench.html?runs=1&round=%d&size=%s" % (
                server.server_address[1], round_index, options.size)
            if options.frames:
                url += "&frames=" + options.frames
            page = page_check.run_page(options.chromium, url, reports, [])
            if page.get("problem"):
                print("page: " + page["problem"])
                return 1
            for name, figures in page["builds"].items():
                series.setdefault("page, %s build" % name, []).append(
                    figures["drawnMilliseconds"][0] * 1000 / figures["frames"])
                series.setdefault("page, %s build, pictures shown" % name, []).append(
                    figures["shownMilliseconds"] * 1000 / figures["frames"])
                series.setdefault("page, %s build, of it into the canvas" % name, []).append(
                    figures["canvasMilliseconds"] * 1000 / figures["frames"])
            for path in ("scalar", "sse2", "avx2"):
                series.setdefault("native, " + path, []).append(native_frame(options.bench, path, options.size))
    finally:
        server.shutdown()

    # The fastest round of each: the host is shared, and load only ever adds time.
    scalar = min(series["native, scalar"])
    print("%-38s %9s %9s %16s" % ("frame along the whole path", "best (us)", "mean (us)", "best / native scalar"))
    for name, figures in series.items():
        print("%-38s %9.0f %9.0f %16.2f" % (name, min(figures), sum(figures) / len(figures), min(figures) / scalar))
    if not page["simdSupported"]:
        print("this browser has no SIMD128: the SIMD build was not run")
    return 0


if __name__ == "__main__":
    sys.exit(main())
