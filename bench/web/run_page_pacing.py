#!/usr/bin/env python3
"""The page's time for the whole shipped path, paced, in headless Chromium.

Serves build-web/ (built by scripts/web) with the page's test aid, plays the shipped path
in play mode at the page's own pace (its content clock, 70.086 frames a second whatever the
display; headless Chromium's animation frames come 60 times a second) and prints, a round
each, the time from the mode set to the end, the pictures shown, the animation frames the
program waited for and the time the clock skipped because the program fell behind.
1,725 frames at 70.086 Hz take 24.61 s.
"""
import argparse
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "web"))
import page_check  # noqa: E402  (the test's server and headless Chromium)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--page", default="build-web", help="the built page's folder")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--build", choices=["simd", "plain"], default="simd")
    parser.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    options = parser.parse_args()

    server, reports = page_check.serve(os.path.abspath(options.page))
    page_check.PAGE_TIMEOUT = 120
    print("%-6s %10s %9s %17s %12s" % ("round", "played (s)", "pictures", "animation frames", "skipped (s)"))
    try:
        for round_index in range(options.rounds):
            query = "mode=play&build=%s&round=%d" % (options.build, round_index)
            url = "http://127.0.0.1:%d/index.html?%s" % (server.server_address[1], query)
            page = page_check.run_page(options.chromium, url, reports, [])
            if page.get("problem") or page.get("status") != 0:
                print("page: %r, status %r" % (page.get("problem"), page.get("status")))
                return 1
            print("%-6d %10.2f %9d %17d %12.3f" % (round_index, page["playedMilliseconds"] / 1000,
                                                   page["pictures"], page["animationFrames"],
                                                   page["skippedMilliseconds"] / 1000))
    finally:
        server.shutdown()
    return 0


if __name__ == "__main__":
    sys.exit(main())
