#!/usr/bin/env python3
"""The page in headless Chromium against the native executable: same pictures, keys and messages.

Serves the built page on a free localhost port, opens it once per case with the page's
test aid (?mode=...), collects the outcome it posts to /report, and compares it with a
run of the native executable on the same data and keys, captured as PNG frames.
"""
import argparse
import http.server
import json
import os
import queue
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import zlib
from itertools import accumulate

PAGE_TIMEOUT = 90  # seconds for one page run, loading included
NATIVE_TIMEOUT = 60


def fnv1a64_rgb565(rgb):
    """FNV-1a 64 of 8-bit RGB pixels taken back to RGB565, low byte first."""
    h = 0xCBF29CE484222325
    mask = 0xFFFFFFFFFFFFFFFF
    for i in range(0, len(rgb), 3):
        p = (rgb[i] >> 3) << 11 | (rgb[i + 1] >> 2) << 5 | rgb[i + 2] >> 3
        h = ((h ^ (p & 0xFF)) * 0x100000001B3) & mask
        h = ((h ^ (p >> 8)) * 0x100000001B3) & mask
    return "%016x" % h


def read_png_rgb(path):
    """The pixels of an 8-bit RGB, non-interlaced PNG, as bytes."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert (depth, colour, interlace) == (8, 2, 0), path
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3
    rows, prev = [], bytes(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)]
        if kind == 0:
            row = bytes(line)
        elif kind == 1:  # sub: each channel is a running sum along the row
            row = bytearray(stride)
            for c in range(3):
                row[c::3] = bytes(accumulate(line[c::3], lambda a, b: (a + b) & 0xFF))
        else:
            row = bytearray(stride)
            for i in range(stride):
                a = row[i - 3] if i >= 3 else 0
                b = prev[i]
                c = prev[i - 3] if i >= 3 else 0
                if kind == 2:
                    pred = b
                elif kind == 3:
                    pred = (a + b) >> 1
                else:
                    pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                    pred = a if pa <= pb and pa <= pc else b if pb <= pc else c
                row[i] = (line[i] + pred) & 0xFF
        rows.append(bytes(row))
        prev = rows[-1]
    return b"".join(rows)


def run_native(exe, source, args, keys, without, frames_wanted):
    """The native run in a scratch copy of data/: checksums of its first frames, its messages,
    its status and the spline file it leaves."""
    with tempfile.TemporaryDirectory(prefix="quorvane-native-") as scratch:
        shutil.copytree(os.path.join(source, "data"), os.path.join(scratch, "data"))
        if without:
            os.unlink(os.path.join(scratch, "data", without))
        env = dict(os.environ, QUORVANE_DISPLAY="none", QUORVANE_CAPTURE=os.path.join(scratch, "frames"))
        done = subprocess.run([exe] + args, cwd=scratch, env=env, input=keys, capture_output=True,
                              timeout=NATIVE_TIMEOUT)
        frames_dir = os.path.join(scratch, "frames")
        names = sorted(os.listdir(frames_dir)) if os.path.isdir(frames_dir) else []
        if frames_wanted is not None:
            names = names[:frames_wanted]
        checksums = [fnv1a64_rgb565(read_png_rgb(os.path.join(frames_dir, n))) for n in names]
        with open(os.path.join(scratch, "data", "quorvane.spl"), "rb") as f:
            spline = f.read().decode()
    return {"checksums": checksums, "out": done.stdout.decode(), "err": done.stderr.decode(),
            "status": done.returncode, "spline": spline}


def serve(page_dir):
    """A static server of the page on a free port, which also takes the page's report."""
    reports = queue.Queue()

    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *a, **kw):
            super().__init__(*a, directory=page_dir, **kw)

        def do_POST(self):
            body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
            self.send_response(204)
            self.end_headers()
            if self.path == "/report":
                reports.put(body.decode())

        def log_message(self, *args):
            pass

    Handler.extensions_map = dict(Handler.extensions_map, **{".wasm": "application/wasm"})
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, reports


def run_page(chromium, url, reports, flags):
    """Opens url in a fresh headless Chromium and returns the page's report."""
    with tempfile.TemporaryDirectory(prefix="quorvane-chromium-") as profile:
        command = [chromium, "--headless", "--disable-gpu", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                   "--disable-dev-shm-usage",
                   "--user-data-dir=" + profile] + flags
        if os.geteuid() == 0:
            command.append("--no-sandbox")  # Chromium refuses to run as root with its sandbox
        log_path = os.path.join(profile, "browser.log")
        with open(log_path, "wb") as log:
            browser = subprocess.Popen(command + [url], stdout=log, stderr=log, start_new_session=True)
        query = url[url.index("?"):]
        try:
            while True:  # a report of an earlier, timed-out page does not count
                report = json.loads(reports.get(timeout=PAGE_TIMEOUT))
                if report.get("query") == query:
                    return report
        except queue.Empty:
            with open(log_path, "rb") as log:
                tail = log.read()[-2000:].decode(errors="replace")
            raise AssertionError("no report from the page within %d s: %s\n%s" % (PAGE_TIMEOUT, url, tail))
        finally:
            os.killpg(browser.pid, signal.SIGTERM)
            try:
                browser.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(browser.pid, signal.SIGKILL)
                browser.wait()


def same_messages(page_messages, native):
    """Whether the page shows the native run's lines: standard output's, a last unfinished one
    ended, and standard error's, each stream in its order; the page shows each line as it
    comes, so the two streams may interleave differently."""
    def lines(text):
        return text.splitlines() if text else []

    shown = lines(page_messages or "")
    if page_messages and not page_messages.endswith("\n"):
        return False
    out, err = lines(native["out"]), lines(native["err"])
    if sorted(shown) != sorted(out + err):
        return False
    in_order = lambda wanted: [line for line in shown if line in wanted] == wanted
    return in_order(out) and in_order(err)


# One case: the page's query, the native run that must match it, and how many pictures
# the page shows (a key after that many ends play mode early).
CASES = [
    {"name": "play, as fast as it goes, a key after 101 pictures",
     "query": "mode=play&fast&keys=101:KeyQ", "args": [], "keys": b"", "pictures": 101, "paced": False},
    {"name": "play paced by animation frames, a key after 30 pictures",
     "query": "mode=play&keys=30:Space", "args": [], "keys": b"", "pictures": 30, "paced": True},
    {"name": "record: moves, turns, an arrow key, two path keys, Escape",
     "query": "mode=record&fast&keys=0:KeyW,KeyW,KeyD,Space,ArrowUp,KeyN,KeyT,KeyY,Space,Escape",
     "args": ["record"], "keys": b"wwd \x00\x48nty \x1b", "pictures": None, "paced": False},
    {"name": "a data file missing: its message, no picture",
     "query": "mode=play&fast&without=flare.raw", "args": [], "keys": b"", "pictures": 0, "paced": False,
     "without": "flare.raw"},
]

# A browser without WebAssembly (V8 without its compilers has none): the page says so and runs nothing.
NO_WASM_CASE = {"name": "no WebAssembly: the page says so", "query": "mode=play&fast",
                "flags": ["--js-flags=--jitless"], "problem": "This browser cannot run WebAssembly"}


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--page", required=True, help="the built page's folder (build-web)")
    parser.add_argument("--native", required=True, help="the native executable")
    parser.add_argument("--source", required=True, help="the source tree (for data/)")
    parser.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    options = parser.parse_args()
    for name in ("page", "native", "source"):
        setattr(options, name, os.path.abspath(getattr(options, name)))

    server, reports = serve(options.page)
    port = server.server_address[1]
    failures = []

    def verdict(name, problems):
        print("%s: %s" % ("ok" if not problems else "FAILED", name))
        for p in problems:
            print("    " + p)
        if problems:
            failures.append(name)

    try:
        for case in CASES:
            native = run_native(options.native, options.source, case["args"], case["keys"],
                                case.get("without"), case["pictures"])
            url = "http://127.0.0.1:%d/index.html?%s" % (port, case["query"])
            try:
                page = run_page(options.chromium, url, reports, [])
            except AssertionError as e:
                verdict(case["name"], [str(e)])
                continue
            problems = []
            expected_pictures = case["pictures"] if case["pictures"] is not None else len(native["checksums"])
            if page.get("problem"):
                problems.append("page problem: " + page["problem"])
            if page.get("pictures") != expected_pictures:
                problems.append("pictures: page %s, expected %d" % (page.get("pictures"), expected_pictures))
            if len(native["checksums"]) != expected_pictures:
                problems.append("native run has %d frames, expected %d" % (len(native["checksums"]), expected_pictures))
            for i, (mine, theirs) in enumerate(zip(page.get("checksums", []), native["checksums"])):
                if mine != theirs:
                    problems.append("picture %d: page %s, native %s" % (i, mine, theirs))
                    break
            # Paced, every wait for a retrace gives the browser at least one animation frame.
            waits = page.get("animationFrames", -1)
            if (waits < expected_pictures) if case["paced"] else (waits != 0):
                problems.append("animation frames waited for: %d with %d pictures" % (waits, expected_pictures))
            if page.get("status") != native["status"]:
                problems.append("status: page %s, native %s" % (page.get("status"), native["status"]))
            if not same_messages(page.get("messages"), native):
                problems.append("messages: page %r, native out %r, err %r"
                                % (page.get("messages"), native["out"], native["err"]))
            if case["args"] and page.get("download") != native["spline"]:
                problems.append("recorded path: page %r, native %r" % (page.get("download"), native["spline"]))
            verdict(case["name"], problems)

        case = NO_WASM_CASE
        try:
            page = run_page(options.chromium, "http://127.0.0.1:%d/index.html?%s" % (port, case["query"]),
                            reports, case["flags"])
            verdict(case["name"], [] if case["problem"] in page.get("problem", "") and "pictures" not in page
                    else ["report: %.300r" % page])
        except AssertionError as e:
            verdict(case["name"], [str(e)])
    finally:
        server.shutdown()
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
