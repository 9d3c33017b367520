#!/usr/bin/env python3
"""The page in headless Chromium against the native executable: same pictures, keys and messages.

Serves the built page on a free localhost port with its test aid (page_aid.js) added,
opens it once per case with the aid's query (?mode=..., ?layout, ?open=...), collects the outcome it posts to /report, and
compares it with a run of the native executable on the same data, files and keys,
captured as PNG frames; checks the layout at phone to desktop sizes, in both builds.
"""
import argparse
import http.server
import json
import math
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


def run_native(exe, source, args=(), keys=b"", without=None, frames_wanted=None, data=None, picked=None,
               size=None, frames=None):
    """The native run in a scratch copy of data/ (with the files of data, name -> bytes, put
    in), at QUORVANE_RESOLUTION=size and over QUORVANE_FRAMES=frames when given: checksums of
    its first frames (or of the frames picked, by number), its messages, its status and the
    spline it leaves."""
    with tempfile.TemporaryDirectory(prefix="quorvane-native-") as scratch:
        shutil.copytree(os.path.join(source, "data"), os.path.join(scratch, "data"))
        for name, content in (data or {}).items():
            with open(os.path.join(scratch, "data", name), "wb") as f:
                f.write(content)
        if without:
            os.unlink(os.path.join(scratch, "data", without))
        env = dict(os.environ, QUORVANE_DISPLAY="none", QUORVANE_CAPTURE=os.path.join(scratch, "frames"))
        env.update({name: value for name, value in (("QUORVANE_RESOLUTION", size), ("QUORVANE_FRAMES", frames))
                    if value})
        done = subprocess.run([exe] + list(args), cwd=scratch, env=env, input=keys, capture_output=True,
                              timeout=NATIVE_TIMEOUT)
        frames_dir = os.path.join(scratch, "frames")
        names = sorted(os.listdir(frames_dir)) if os.path.isdir(frames_dir) else []
        if frames_wanted is not None:
            names = names[:frames_wanted]
        if picked is not None:
            names = [names[n] for n in picked]
        checksums = [fnv1a64_rgb565(read_png_rgb(os.path.join(frames_dir, n))) for n in names]
        with open(os.path.join(scratch, "data", "quorvane.spl"), "rb") as f:
            spline = f.read().decode()
    return {"checksums": checksums, "out": done.stdout.decode(), "err": done.stderr.decode(),
            "status": done.returncode, "spline": spline}


RELIEF_MAPS = ("bumpmap.raw", "bump1.raw", "bump2.raw", "bump3.raw")


def run_importer(importer, name, content):
    """quorvane-import --orbit 20 NAME data/quorvane.x natively, as the page runs it: its
    standard output and error, and the data set it writes (name -> bytes: the object file,
    its height maps and its orbit)."""
    with tempfile.TemporaryDirectory(prefix="quorvane-import-") as scratch:
        with open(os.path.join(scratch, name), "wb") as f:
            f.write(content)
        os.mkdir(os.path.join(scratch, "data"))
        done = subprocess.run([importer, "--orbit", "20", name, "data/quorvane.x"], cwd=scratch,
                              capture_output=True, timeout=NATIVE_TIMEOUT)
        assert done.returncode == 0, done.stderr.decode()
        written = {}
        for written_name in ("quorvane.x", "quorvane.spl") + RELIEF_MAPS:
            with open(os.path.join(scratch, "data", written_name), "rb") as f:
                written[written_name] = f.read()
        return {"out": done.stdout.decode(), "err": done.stderr.decode()}, written


AID_DIR = os.path.dirname(os.path.abspath(__file__))
AID_SCRIPT = b'<script type="module" src="/test-aid/page_aid.js"></script>\n'


def serve(page_dir, fixture_dir=None):
    """A static server of the page on a free port, which also takes the page's report,
    serves the files of fixture_dir under /fixture/, and gives the page its test aid
    (page_aid.js, under /test-aid/, loaded after the page's own script)."""
    reports = queue.Queue()

    class Handler(http.server.SimpleHTTPRequestHandler):
        def __init__(self, *a, **kw):
            super().__init__(*a, directory=page_dir, **kw)

        def do_GET(self):
            if self.path.split("?")[0] not in ("/", "/index.html"):
                return super().do_GET()
            with open(os.path.join(page_dir, "index.html"), "rb") as f:
                body = f.read().replace(b"</body>", AID_SCRIPT + b"</body>")
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def translate_path(self, path):
            if fixture_dir and path.startswith("/fixture/"):
                return os.path.join(fixture_dir, os.path.basename(path.split("?")[0]))
            if path.startswith("/test-aid/"):
                return os.path.join(AID_DIR, os.path.basename(path.split("?")[0]))
            return super().translate_path(path)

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


def run_page(chromium, url, reports, flags, query=None):
    """Opens url in a fresh headless Chromium and returns the report of the page whose
    query is query (by default url's own)."""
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
        query = query or url[url.index("?"):]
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


def failure_lines(page_messages):
    """The lines the page should mark as errors, in its order: all but the transfer buffer's
    DOS MEM line."""
    return [line for line in (page_messages or "").splitlines() if not line.startswith("DOS MEM: ")]


def lumpy_ball_obj():
    """A small OBJ model: a sphere of 12 x 16 quads with a bump on one side, no normals."""
    rows, columns = 12, 16
    lines = ["# a lumpy ball"]
    for i in range(rows + 1):
        polar = math.pi * i / rows
        for j in range(columns):
            azimuth = 2 * math.pi * j / columns
            radius = 1.0 + 0.35 * max(0.0, math.sin(polar) * math.cos(azimuth)) ** 4
            lines.append("v %.5f %.5f %.5f" % (radius * math.sin(polar) * math.cos(azimuth),
                                               radius * math.cos(polar),
                                               radius * math.sin(polar) * math.sin(azimuth)))
    for i in range(rows):
        for j in range(columns):
            a = i * columns + j + 1
            b = i * columns + (j + 1) % columns + 1
            lines.append("f %d %d %d %d" % (a, b, b + columns, a + columns))
    return ("\n".join(lines) + "\n").encode()


def stl_of(obj):
    """The OBJ model as a binary STL file: each polygon a fan of triangles, no normals."""
    vertices, triangles = [], []
    for line in obj.decode().splitlines():
        parts = line.split()
        if parts and parts[0] == "v":
            vertices.append(tuple(float(v) for v in parts[1:4]))
        elif parts and parts[0] == "f":
            corners = [int(c) - 1 for c in parts[1:]]
            triangles += [(corners[0], corners[k], corners[k + 1]) for k in range(1, len(corners) - 1)]
    out = bytearray(80) + struct.pack("<I", len(triangles))
    for triangle in triangles:
        out += struct.pack("<3f", 0, 0, 0)
        for corner in triangle:
            out += struct.pack("<3f", *vertices[corner])
        out += b"\0\0"
    return bytes(out)


def short_path(source, keys):
    """The first keys of the shipped path as a spline file of its own."""
    with open(os.path.join(source, "data", "quorvane.spl")) as f:
        lines = f.read().split("\n")
    return ("%d\n" % keys + "\n".join(lines[1:1 + 2 * keys]) + "\n").encode()


# One case: the page's query, the native run that must match it, and how many pictures
# the page shows (a key after that many ends play mode early). The page picks the SIMD128
# build in this browser; ?build=plain makes it take the other.
CASES = [
    {"name": "play, SIMD128 build, as fast as it goes, a key after 101 pictures",
     "query": "mode=play&fast&keys=101:KeyQ", "build": "simd", "pictures": 101},
    {"name": "play, plain build, as fast as it goes, a key after 101 pictures",
     "query": "mode=play&fast&keys=101:KeyQ&build=plain", "build": "plain", "pictures": 101},
    {"name": "play paced by animation frames, a key after 30 pictures",
     "query": "mode=play&keys=30:KeyQ", "pictures": 30, "paced": True, "words": "Stopped."},
    {"name": "the player's keys during play: the speed changed twice, the program still playing",
     "query": "mode=play&keys=10:BracketRight,BracketRight;20:BracketLeft;30:KeyQ", "pictures": 30, "paced": True,
     "speed": 4},
    {"name": "play at 4x: the same frames, shown faster",
     "query": "mode=play&speed=4&keys=40:KeyQ", "pictures": 40, "paced": True, "speed": 4},
    {"name": "play at 0.25x: the same frames, shown slower",
     "query": "mode=play&speed=0.25&keys=12:KeyQ", "pictures": 12, "paced": True, "speed": 0.25},
    {"name": "record: moves, turns, an arrow key, five path keys, Escape",
     "query": "mode=record&fast&keys=0:KeyW,KeyW,KeyD,Space,ArrowUp,KeyN,KeyT,KeyY,Space,Space,KeyA,"
              "Space,KeyS,Space,Escape",
     "args": ["record"], "keys": b"wwd \x00\x48nty  a s \x1b", "words": "Recording saved: 5 keys.",
     "playLabel": "Play your recording"},
    {"name": "a data file missing: its message marked as an error, no picture",
     "query": "mode=play&fast&without=flare.raw", "pictures": 0, "without": "flare.raw",
     "problem": "data/flare.raw"},
    {"name": "an OBJ model and a spline file dropped on the page: imported, played to the end",
     "query": "mode=play&fast&open=lumpy.obj,short.spl", "dropped": True, "words": "Played to the end.",
     "playLabel": "Play short.spl"},
    {"name": "an OBJ model dropped alone: lit through its own relief, its orbit played",
     "query": "mode=play&fast&open=lumpy.obj&keys=60:KeyQ", "dropped": True, "orbit": True,
     "pictures": 60},
    {"name": "an STL model dropped: read through the page's model library as natively, its orbit played",
     "query": "mode=play&fast&open=lumpy.stl&keys=60:KeyQ", "dropped": "lumpy.stl", "orbit": True, "library": True,
     "pictures": 60},
    # The larger sizes, asked for in the query: the native run at that size over the frames shown.
    {"name": "play at 640x400, SIMD128 build, as fast as it goes, a key after 60 pictures",
     "query": "mode=play&fast&size=2x&keys=60:KeyQ", "build": "simd", "pictures": 60, "size": "2x"},
    {"name": "play at 640x400, plain build, paced, a key after 30 pictures",
     "query": "mode=play&size=2x&keys=30:KeyQ&build=plain", "build": "plain", "pictures": 30, "size": "2x",
     "paced": True},
    {"name": "play at 2560x1600, SIMD128 build, as fast as it goes, a key after 4 pictures",
     "query": "mode=play&fast&size=8x&keys=4:KeyQ", "build": "simd", "pictures": 4, "size": "8x"},
    {"name": "record at 640x400: the same pictures and the same path as natively at that size",
     "query": "mode=record&fast&size=2x&keys=0:KeyW,KeyD,Space,KeyT,Space,KeyA,Space,KeyY,Space,KeyS,Space,Escape",
     "args": ["record"], "keys": b"wd t a y s \x1b", "words": "Recording saved: 5 keys.", "size": "2x"},
]

# The picture and every control in view without scrolling, from a phone to a desktop.
# The page is measured in a frame of each size (the browser's window has a least width),
# which is its viewport as a window of that size would be.
VIEWPORTS = [(390, 800), (800, 600), (1366, 650), (1920, 1080)]
VIEWPORT_FRAME = """<!doctype html>
<html><body style="margin: 0"><iframe id="page" style="border: 0; display: block"></iframe>
<script>
const size = new URLSearchParams(location.search);
const page = document.getElementById("page");
page.style.width = size.get("w") + "px";
page.style.height = size.get("h") + "px";
page.src = "/index.html?layout&" + location.search.slice(1);
</script></body></html>
"""
EDITOR_CONTROLS = ["key-list", "field-x", "field-yaw", "key-insert", "key-delete", "key-up", "key-down", "key-fly",
                   "undo", "redo", "play-key", "play-start", "save-path"]
CONTROLS = ["play", "record", "stop", "edit", "fullscreen", "video", "open", "shipped", "keys", "output-toggle",
            "pause", "step-back", "step-forward", "timeline", "speed", "picture", "size"]

# The player: seeks and steps, each picture against the native run's frame of that number.
SEEKS = ["0", "300", "next", "next", "back", "1724", "1000", "back", "click:0.5", "click:0"]

# An editing script on short.spl (8 keys), through the editor's controls: typed values,
# inserts at the picture's pose, moves, a delete and flown keys. Selecting and seeking are
# not edits; every other step is one.
EDITS = ["select:3", "type:x:1.25", "seek:40", "insert", "up", "select:6", "delete", "type:yaw:-0.4",
         "fly:KeyW", "fly:KeyT", "down", "seek:90", "insert", "type:pitch:0.123456789"]

# An object file that is none: the page refuses it and keeps the face it had.
BROKEN_OBJECT = b"this is not an object file\n"


def big_grid_obj(side=700):
    """An OBJ model of side x side quads (about a million triangles, some 20 MB): its import
    takes the page's importer seconds."""
    lines = []
    for j in range(side + 1):
        for i in range(side + 1):
            lines.append("v %d %d %d\n" % (i, j, (i * 7 + j * 3) % 11))
    for j in range(side):
        for i in range(side):
            a = j * (side + 1) + i + 1
            lines.append("f %d %d %d %d\n" % (a, a + 1, a + side + 2, a + side + 1))
    return "".join(lines).encode()


# A spline file whose key 2 is broken: the page names it, and Shipped files clears it.
BROKEN_SPLINE = b"6\n0,-2,-2.5\n0.1,0.65,0\nq,-2,-2.5\n0.1,0.65,0\n"

# Each picture mode drawn into the canvas, read back: (mode, viewport, device pixel ratio).
PICTURE_CASES = [("sharp", 1920, 1080, 1), ("pixel", 1920, 1080, 1), ("square", 1920, 1080, 1),
                 ("smooth", 1920, 1080, 1), ("pixel", 960, 540, 2), ("sharp", 960, 540, 2),
                 ("pixel", 1366, 650, 1), ("square", 800, 600, 2)]
# The same at the larger sizes (mode, viewport, ratio, size): the picture at the size's pixels.
SIZED_PICTURE_CASES = [("pixel", 1920, 1080, 1, "2x"), ("square", 1920, 1080, 1, "2x"), ("sharp", 1920, 1080, 1, "2x"),
                       ("smooth", 1366, 650, 2, "4x"), ("sharp", 1366, 650, 1, "8x")]
SIZE_PIXELS = {"1x": (320, 200), "2x": (640, 400), "4x": (1280, 800), "8x": (2560, 1600)}

# A browser without WebAssembly (V8 without its compilers has none): the page says so and runs nothing.
NO_WASM_CASE = {"name": "no WebAssembly: the page says so", "query": "mode=play&fast",
                "flags": ["--js-flags=--jitless"], "problem": "This browser cannot run WebAssembly"}


def check_run(case, page, native):
    """What differs between the page's run and the native one."""
    problems = []
    expected_pictures = case["pictures"] if case.get("pictures") is not None else len(native["checksums"])
    if case.get("problem") is None and page.get("problem"):
        problems.append("page problem: " + page["problem"])
    if case.get("problem") is not None and case["problem"] not in page.get("problem", ""):
        problems.append("page problem: %r, expected it to name %r" % (page.get("problem"), case["problem"]))
    if case.get("build") and page.get("build") != case["build"]:
        problems.append("build: page took %s, expected %s" % (page.get("build"), case["build"]))
    if page.get("pictures") != expected_pictures:
        problems.append("pictures: page %s, expected %d" % (page.get("pictures"), expected_pictures))
    if len(native["checksums"]) != expected_pictures:
        problems.append("native run has %d frames, expected %d" % (len(native["checksums"]), expected_pictures))
    for i, (mine, theirs) in enumerate(zip(page.get("checksums", []), native["checksums"])):
        if mine != theirs:
            problems.append("picture %d: page %s, native %s" % (i, mine, theirs))
            break
    # Paced, the program gives the browser its animation frames, and never shows a picture
    # before its retrace's time on the content clock (it may show several in one animation
    # frame: at 60 Hz it must, to keep 70.086 a second); as fast as it goes, it never waits.
    waits = page.get("animationFrames", -1)
    # Faster than the design's pace, pictures come before their retrace's time by design.
    early = page.get("early") != 0 and case.get("speed", 1) <= 1
    if (waits < 1 or early) if case.get("paced") else (waits != 0):
        problems.append("animation frames waited for: %d with %d pictures, %r shown early"
                        % (waits, expected_pictures, page.get("early")))
    if page.get("status") != native["status"]:
        problems.append("status: page %s, native %s" % (page.get("status"), native["status"]))
    if not same_messages(page.get("messages"), native):
        problems.append("messages: page %r, native out %r, err %r"
                        % (page.get("messages"), native["out"], native["err"]))
    if page.get("errorLines") != failure_lines(page.get("messages")):
        problems.append("lines marked as errors: %r" % page.get("errorLines"))
    for name in ("words", "playLabel"):
        if case.get(name) is not None and page.get(name) != case[name]:
            problems.append("%s: page %r, expected %r" % (name, page.get(name), case[name]))
    if case.get("args") and page.get("download") != native["spline"]:
        problems.append("recorded path: page %r, native %r" % (page.get("download"), native["spline"]))
    return problems


def check_seeks(page, native):
    """What differs between the pictures the player's seeks and steps showed and the native
    run's frames."""
    problems = []
    seeks = page.get("seeks") or []
    if len(seeks) != len(native["checksums"]):
        return ["seeks reported: %.300r" % page]
    for shown, theirs in zip(seeks, native["checksums"]):
        if shown["checksum"] != theirs:
            problems.append("frame %d: page %s, native %s" % (shown["frame"], shown["checksum"], theirs))
        if "frame %d of 1725" % shown["frame"] not in shown["position"]:
            problems.append("position at frame %d: %r" % (shown["frame"], shown["position"]))
        if not shown["words"].startswith("Paused at frame %d of 1725" % shown["frame"]):
            problems.append("status at frame %d: %r" % (shown["frame"], shown["words"]))
    return problems


def check_editing(page, native, first_file, selected):
    """What is wrong with the edited path, its frames, or the file the undos give back;
    selected: the native checksums of the first file's frames."""
    problems = []
    shown = page.get("selected") or {}
    # Key 3 of short.spl is passed at the first frame with t >= 2: frame 26.
    if shown.get("key") != 3 or shown.get("frame") != 26 or shown.get("checksum") != selected[26]:
        problems.append("key 3 selected: %r, native frame 26 %s" % (shown, selected[26]))
    edits = len([step for step in EDITS if not step.startswith(("select:", "seek:"))])
    if page.get("edits") != edits:
        problems.append("edits made: %r of %d" % (page.get("edits"), edits))
    saved = page.get("saved", "")
    if not saved.startswith("9\n") or "1.25," not in saved or ",-0.4\n" not in saved:
        problems.append("saved file: %r" % saved)
    if page.get("status") != 0 or page.get("status") != native["status"]:
        problems.append("status: page %r, native %r" % (page.get("status"), native["status"]))
    if not native["checksums"] or page.get("checksums") != native["checksums"]:
        problems.append("frames of the saved file: page %d pictures, native %d frames, first differing %r"
                        % (len(page.get("checksums") or []), len(native["checksums"]),
                           next((i for i, (a, b) in enumerate(zip(page.get("checksums") or [], native["checksums"]))
                                 if a != b), None)))
    if page.get("undos") != edits:
        problems.append("undos: %r for %d edits" % (page.get("undos"), edits))
    if page.get("undone") != first_file or page.get("firstFile") != first_file:
        problems.append("after the undos: %r, first file %r" % (page.get("undone"), first_file))
    if page.get("playLabel") != "Play your path":
        problems.append("Play button: %r" % page.get("playLabel"))
    return problems


def check_layout(page, width, height, poster):
    """What is out of view, scrolls, or is not the poster at (width, height)."""
    problems = []
    layout = page.get("layout") or {}
    viewport = layout.get("viewport", {})
    if (viewport.get("width"), viewport.get("height")) != (width, height):
        problems.append("viewport %r" % viewport)
    scroll = layout.get("scroll", {})
    if scroll.get("width", 0) > width or scroll.get("height", 0) > height:
        problems.append("the page scrolls: %r" % scroll)
    boxes = layout.get("boxes", {})
    for name in ["screen"] + CONTROLS + (EDITOR_CONTROLS if "edit" in page.get("query", "") else []):
        box = boxes.get(name)
        if box is None or box["width"] <= 0 or box["height"] <= 0:
            problems.append("%s not shown: %r" % (name, box))
        elif box["left"] < 0 or box["top"] < 0 or box["right"] > width or box["bottom"] > height:
            problems.append("%s out of view: %r" % (name, box))
    picture = boxes.get("picture", {})
    # Sharp and smooth are 4:3 (to the rounding of device pixels); blocks keep their own shape.
    blocks = (page.get("picture") or {}).get("mode") in ("pixel", "square")
    if not picture.get("height") or (not blocks and abs(picture["width"] * 3 - picture["height"] * 4) > 6):
        problems.append("picture not 4:3: %r" % picture)
    # The picture takes most of what the controls leave: at least half the width or height.
    if picture.get("width", 0) < width / 2 and picture.get("height", 0) < height / 2:
        problems.append("picture small: %r" % picture)
    if page.get("poster") != {"status": 0, "checksum": poster}:
        problems.append("poster: page %r, native first frame %s" % (page.get("poster"), poster))
    return problems


def check_picture(page, mode, ratio, size="1x"):
    """What the canvas shows wrongly for the picture mode at the device pixel ratio, the
    program drawing at the size."""
    problems = []
    shown = page.get("picture") or {}
    layout = shown.get("layout") or {}
    if shown.get("mode") != mode or shown.get("devicePixelRatio") != ratio:
        return ["mode %r at ratio %r" % (shown.get("mode"), shown.get("devicePixelRatio"))]
    across_pixels, down_pixels = SIZE_PIXELS[size]
    if (shown.get("frame") or {}) != {"width": across_pixels, "height": down_pixels}:
        return ["picture of %r, not %dx%d" % (shown.get("frame"), across_pixels, down_pixels)]
    canvas, box = shown["canvas"], shown["box"]
    # The canvas holds the screen's device pixels under it, so the browser stretches nothing.
    if abs(canvas["width"] - box["width"] * ratio) > 1 or abs(canvas["height"] - box["height"] * ratio) > 1:
        problems.append("canvas %r for a box of %r at ratio %r" % (canvas, box, ratio))
    if shown["barsNotBlack"] != 0:
        problems.append("%d pixels around the picture not black" % shown["barsNotBlack"])
    bw, bh = layout.get("blockWidth", 0), layout.get("blockHeight", 0)
    if mode in ("pixel", "square"):
        if layout.get("scaling") != "blocks" or (layout["width"], layout["height"]) != (across_pixels * bw,
                                                                                         down_pixels * bh):
            problems.append("not whole blocks: %r" % layout)
        # No blend: every pixel is the frame pixel its block covers, so every colour is the frame's.
        if shown["notTheirBlock"] != 0 or shown["notFrameColours"] != 0:
            problems.append("%d pixels not their block's, %d not a colour of the frame"
                            % (shown["notTheirBlock"], shown["notFrameColours"]))
        if mode == "square" and bw != bh:
            problems.append("square pixels in %dx%d blocks" % (bw, bh))
        across, down = canvas["width"] // across_pixels, canvas["height"] // down_pixels
        if mode == "pixel":
            if across >= 5 and down >= 6:
                if bw * 6 != bh * 5:
                    problems.append("%dx%d blocks where 5x6 fits" % (bw, bh))
            elif any(abs(h / w - 1.2) <= 0.05 for w in range(1, across + 1) for h in range(1, down + 1)) \
                    and abs(bh / bw - 1.2) > 0.05 + 1e-9:
                problems.append("%dx%d blocks, not within 0.05 of 1.2" % (bw, bh))
    else:
        if abs(layout["width"] * 3 - layout["height"] * 4) > 4:
            problems.append("not 4:3: %r" % layout)
        # Sharp blends only at the edges between pixels, smooth throughout: of the poster
        # (much of it flat black) at these sizes, under a tenth against a fifth.
        share = shown["notFrameColours"] / max(1, shown["picturePixels"])
        # A picture larger than its place is blended everywhere as it is made smaller.
        larger = layout["width"] < across_pixels or layout["height"] < down_pixels
        if not larger and ((share > 0.14) if mode == "sharp" else (share < 0.16)):
            problems.append("%.2f of the picture blended" % share)
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--page", required=True, help="the built page's folder (build-web)")
    parser.add_argument("--native", required=True, help="the native executable")
    parser.add_argument("--importer", help="the native importer (default: beside the executable)")
    parser.add_argument("--source", required=True, help="the source tree (for data/)")
    parser.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    options = parser.parse_args()
    for name in ("page", "native", "source"):
        setattr(options, name, os.path.abspath(getattr(options, name)))
    importer = options.importer or os.path.join(os.path.dirname(options.native), "quorvane-import")

    fixtures = tempfile.mkdtemp(prefix="quorvane-fixtures-")
    model, path = lumpy_ball_obj(), short_path(options.source, 8)
    models = {"lumpy.obj": model, "lumpy.stl": stl_of(model)}
    for name, content in (("lumpy.obj", model), ("lumpy.stl", models["lumpy.stl"]), ("short.spl", path), ("broken.spl", BROKEN_SPLINE),
                          ("broken.x", BROKEN_OBJECT), ("big.obj", big_grid_obj()),
                          ("viewport.html", VIEWPORT_FRAME.encode())):
        with open(os.path.join(fixtures, name), "wb") as f:
            f.write(content)
    server, reports = serve(options.page, fixtures)
    port = server.server_address[1]
    failures = []

    def verdict(name, problems):
        print("%s: %s" % ("ok" if not problems else "FAILED", name))
        for p in problems:
            print("    " + p)
        if problems:
            failures.append(name)

    def open_page(query, flags=(), page="index.html", reported=None):
        return run_page(options.chromium, "http://127.0.0.1:%d/%s?%s" % (port, page, query), reports,
                        list(flags), reported)

    try:
        shipped = run_native(options.native, options.source, frames_wanted=1)
        for case in CASES:
            if case.get("library") and not os.path.exists(os.path.join(options.page, "assimpjs.js")):
                # scripts/web said why when it built the page without it.
                print("skipped: %s (the page was built without its model library)" % case["name"])
                continue
            data, imported = None, None
            dropped = case["dropped"] if isinstance(case.get("dropped"), str) else "lumpy.obj"
            if case.get("dropped"):
                imported, data = run_importer(importer, dropped, models[dropped])
                if not case.get("orbit"):
                    data["quorvane.spl"] = path
            frames = "0-%d" % (case["pictures"] - 1) if case.get("size") and case.get("pictures") else None
            native = run_native(options.native, options.source, case.get("args", []), case.get("keys", b""),
                                case.get("without"), case.get("pictures"), data, size=case.get("size"),
                                frames=frames)
            try:
                page = open_page(case["query"])
            except AssertionError as e:
                verdict(case["name"], [str(e)])
                continue
            problems = check_run(case, page, native)
            if case.get("dropped"):
                if page.get("openProblem"):
                    problems.append("problem on opening: " + page["openProblem"])
                if not same_messages(page.get("opened"), imported):
                    problems.append("importer output: page %r, native %r" % (page.get("opened"), imported))
                if page.get("poster", {}).get("checksum") != native["checksums"][0]:
                    problems.append("poster of the dropped files: %r" % page.get("poster"))
                if dropped + " (imported)" not in page.get("files", ""):
                    problems.append("files line: %r" % page.get("files"))
            verdict(case["name"], problems)

        for (width, height), editing in [(size, False) for size in VIEWPORTS] + [(size, True) for size in VIEWPORTS]:
            name = "%dx%d%s: the whole picture and every control in view, the poster drawn" % (
                width, height, " with the editor open" if editing else "")
            try:
                size = "w=%d&h=%d" % (width, height)
                page = open_page(size + ("&edit" if editing else ""), ["--window-size=2000,1300"], "fixture/viewport.html",
                                 "?layout&" + size + ("&edit" if editing else ""))
                verdict(name, check_layout(page, width, height, shipped["checksums"][0]))
            except AssertionError as e:
                verdict(name, [str(e)])

        for mode, width, height, ratio in PICTURE_CASES:
            name = "%s at %dx%d, %d device pixels a CSS pixel: the canvas as the mode draws it" % (
                mode, width, height, ratio)
            try:
                query = "w=%d&h=%d&picture=%s" % (width, height, mode)
                page = open_page(query, ["--window-size=2000,1300", "--force-device-scale-factor=%d" % ratio],
                                 "fixture/viewport.html", "?layout&" + query)
                verdict(name, check_picture(page, mode, ratio) + check_layout(page, width, height,
                                                                              shipped["checksums"][0]))
            except AssertionError as e:
                verdict(name, [str(e)])

        posters = {"1x": shipped["checksums"][0]}
        for mode, width, height, ratio, size in SIZED_PICTURE_CASES:
            name = "%s at %dx%d, %d device pixels a CSS pixel, drawn at %dx%d: the canvas as the mode draws it" % (
                (mode, width, height, ratio) + SIZE_PIXELS[size])
            try:
                if size not in posters:
                    posters[size] = run_native(options.native, options.source, size=size, frames="0-0")["checksums"][0]
                query = "w=%d&h=%d&picture=%s&size=%s" % (width, height, mode, size)
                page = open_page(query, ["--window-size=2000,1300", "--force-device-scale-factor=%d" % ratio],
                                 "fixture/viewport.html", "?layout&" + query)
                verdict(name, check_picture(page, mode, ratio, size) + check_layout(page, width, height, posters[size]))
            except AssertionError as e:
                verdict(name, [str(e)])

        name = "the size chosen in the control: the poster drawn at it, and the size kept across a reload"
        try:
            if "2x" not in posters:
                posters["2x"] = run_native(options.native, options.source, size="2x", frames="0-0")["checksums"][0]
            page = open_page("choose=2x")
            wanted = {"status": 0, "checksum": posters["2x"], "width": 640, "height": 400, "size": "2x"}
            verdict(name, [] if page.get("posterSize", {}).get("size") == "1x" and page.get("chosen") == wanted
                    and page.get("restored") == wanted else ["report: %.600r" % page])
        except AssertionError as e:
            verdict(name, [str(e)])

        name = ("a size chosen while the path plays: the run starts again at it where the picture was, "
                "each picture the native run's frame at its size")
        try:
            page = open_page("resize=10:4x")
            shown = page.get("shown") or []
            before, after = [p for p in shown if p["width"] == 320], [p for p in shown if p["width"] == 1280]
            problems = [] if len(before) + len(after) == len(shown) and len(before) >= 10 and len(after) == 4 \
                else ["pictures shown: %.600r" % shown]
            if not problems:
                first = after[0]["frame"]
                native_before = run_native(options.native, options.source, frames="0-%d" % (len(before) - 1))
                native_after = run_native(options.native, options.source, size="4x",
                                          frames="%d-%d" % (first, first + 3))
                if first != 9:
                    problems.append("started again at frame %d, the picture was frame 9" % first)
                if [p["frame"] for p in after] != list(range(first, first + 4)):
                    problems.append("frames after the change: %r" % [p["frame"] for p in after])
                if [p["checksum"] for p in before] != native_before["checksums"]:
                    problems.append("pictures before the change are not the native frames")
                if [p["checksum"] for p in after] != native_after["checksums"]:
                    problems.append("pictures after the change are not the native frames at 1280x800")
            verdict(name, problems)
        except AssertionError as e:
            verdict(name, [str(e)])

        name = ("a size chosen while recording: the recording goes on at its size and the page says so; "
                "the picture is drawn at the new size once it ends")
        try:
            record = next(c for c in CASES if c.get("args") and not c.get("size"))
            page = open_page(record["query"] + "&resize=1:2x")
            native = run_native(options.native, options.source, record["args"], record["keys"])
            problems = check_run(dict(record, pictures=None), page, native)
            if page.get("sizeNote") != "The recording goes on at 320x200; 640x400 takes over once it ends.":
                problems.append("words while recording: %r" % page.get("sizeNote"))
            after = page.get("afterRun") or {}
            if (after.get("status"), after.get("width"), after.get("size")) != (0, 640, "2x"):
                problems.append("after the recording: %r" % after)
            verdict(name, problems)
        except AssertionError as e:
            verdict(name, [str(e)])

        name = "a size the browser has not the memory for: the page says so and draws at 320x200"
        try:
            page = open_page("size=8x&memory=64&layout")
            poster = page.get("posterSize") or {}
            verdict(name, [] if "memory to draw at 2560x1600" in page.get("posterProblem", "")
                    and poster == {"status": 0, "checksum": shipped["checksums"][0], "width": 320, "height": 200,
                                   "size": "1x"}
                    else ["report: %.600r" % page])
        except AssertionError as e:
            verdict(name, [str(e)])

        name = "seek and step: each picture is the native run's frame of that number"
        try:
            frames, picked = [], 0
            for step in SEEKS:
                picked = (picked + 1 if step == "next" else picked - 1 if step == "back"
                          else round(float(step[6:]) * 1724) if step.startswith("click:") else int(step))
                frames.append(picked)
            native = run_native(options.native, options.source, picked=frames)
            verdict(name, check_seeks(open_page("seeks=" + ",".join(SEEKS)), native))
        except AssertionError as e:
            verdict(name, [str(e)])

        for size in ("1x", "2x"):
            name = ("an editing script saved as a file plays natively with the page's frames; its undos give the "
                    "file back") + ("" if size == "1x" else ", drawn at %dx%d" % SIZE_PIXELS[size])
            try:
                sized = "" if size == "1x" else "&size=" + size
                page = open_page("open=short.spl&edit&edits=" + ",".join(EDITS) + sized)
                native = run_native(options.native, options.source, size=size,
                                    data={"quorvane.spl": page.get("saved", "").encode()})
                first = run_native(options.native, options.source, data={"quorvane.spl": path}, picked=[26], size=size)
                verdict(name, check_editing(page, native, path.decode(), {26: first["checksums"][0]}))
            except AssertionError as e:
                verdict(name, [str(e)])

        name = "an edited path kept across a reload of the page"
        try:
            page = open_page("open=short.spl&edit&edits=select:4,type:z:-3&reload")
            verdict(name, [] if page.get("restored") == page.get("saved") and ",-3\n" in page.get("saved", "")
                    and page.get("playLabel") == "Play your path" and "on your path" in page.get("files", "")
                    else ["report: %.400r" % page])
        except AssertionError as e:
            verdict(name, [str(e)])

        name = ("a broken spline file named in its error, the path opened before it kept; Shipped files "
                "clears the error")
        try:
            page = open_page("open=short.spl&then=broken.spl&shipped")
            then = page.get("then") or {}
            problem = then.get("problem", "")
            verdict(name, [] if "broken.spl" in problem and "key 1" in problem and "data/quorvane.spl" not in problem
                    and "short.spl" in then.get("files", "") and then.get("poster") == page.get("poster")
                    and page.get("shippedProblem") == "" and "the shipped path" in page.get("shippedFiles", "")
                    else ["report: %.400r" % page])
        except AssertionError as e:
            verdict(name, [str(e)])

        name = ("a broken object file opened after an imported model: refused and named, the imported "
                "face kept; Shipped files brings the shipped face back")
        try:
            page = open_page("open=lumpy.obj&then=broken.x&shipped")
            then = page.get("then") or {}
            problems = []
            if "lumpy.obj (imported)" not in page.get("files", "") or page.get("openProblem"):
                problems.append("the model was not imported: %r, %r" % (page.get("files"), page.get("openProblem")))
            if "broken.x" not in then.get("problem", "") or "kept" not in then.get("problem", ""):
                problems.append("problem: %r" % then.get("problem"))
            if "lumpy.obj (imported)" not in then.get("files", ""):
                problems.append("files after the broken one: %r" % then.get("files"))
            if then.get("poster") != page.get("poster"):
                problems.append("poster after the broken one %r, before %r" % (then.get("poster"), page.get("poster")))
            if "the shipped face" not in page.get("shippedFiles", "") or page.get("shippedProblem"):
                problems.append("after Shipped files: %r, %r" % (page.get("shippedFiles"), page.get("shippedProblem")))
            if page.get("shippedPoster") != shipped["checksums"][0]:
                problems.append("the shipped poster is not drawn after Shipped files")
            verdict(name, problems)
        except AssertionError as e:
            verdict(name, [str(e)])

        name = ("a model of a million triangles imported off the page's thread: Stop cancels it, the face "
                "and the poster as they were")
        try:
            page = open_page("open=big.obj&cancel")
            problems = []
            if page.get("importingWhenStopped") is not True or page.get("stopEnabled") is not True:
                problems.append("not importing, or Stop not offered, a frame after the import began: %r, %r"
                                % (page.get("importingWhenStopped"), page.get("stopEnabled")))
            if "Stop cancels it" not in page.get("statusWhenStopped", ""):
                problems.append("status while importing: %r" % page.get("statusWhenStopped"))
            if "cancelled" not in page.get("openProblem", "") or "the shipped face" not in page.get("files", ""):
                problems.append("after Stop: %r, %r" % (page.get("openProblem"), page.get("files")))
            if page.get("poster", {}).get("checksum") != shipped["checksums"][0]:
                problems.append("poster after the cancelled import: %r" % page.get("poster"))
            verdict(name, problems)
        except AssertionError as e:
            verdict(name, [str(e)])

        name = "1366x650: the picture keeps its size when an error and the program's lines come"
        try:
            size = "w=1366&h=650"
            plain = open_page(size, ["--window-size=2000,1300"], "fixture/viewport.html", "?layout&" + size)
            broken = open_page(size + "&open=broken.spl", ["--window-size=2000,1300"], "fixture/viewport.html",
                               "?layout&" + size + "&open=broken.spl")
            boxes = [p.get("layout", {}).get("boxes", {}).get("picture") for p in (plain, broken)]
            verdict(name, [] if boxes[0] and boxes[0] == boxes[1] and broken.get("openProblem")
                    else ["picture: %r then %r; problem %r" % (boxes[0], boxes[1], broken.get("openProblem"))])
        except AssertionError as e:
            verdict(name, [str(e)])

        name = "a touch screen alone: the page says recording needs a keyboard and offers the keys"
        try:
            touch, desk = open_page("touch&layout"), open_page("layout")
            verdict(name, [] if touch.get("noKeyboard") is True and desk.get("noKeyboard") is False
                    else ["touch %r, desk %r" % (touch.get("noKeyboard"), desk.get("noKeyboard"))])
        except AssertionError as e:
            verdict(name, [str(e)])

        for size, width, height in (("1x", 1600, 1200), ("4x", 2134, 1600)):
            name = "Save video at %dx%d: the picture recorded while it plays, %dx%d, offered as a file" % (
                SIZE_PIXELS[size] + (width, height))
            try:
                page = open_page("mode=play&keys=60:KeyQ&video&size=" + size)
                recorded = page.get("video") or {}
                verdict(name, [] if recorded.get("bytes", 0) > 0 and recorded.get("type", "").startswith("video/")
                        and (recorded.get("width"), recorded.get("height")) == (width, height)
                        and page.get("status") == 0 else ["report: %.300r" % page])
            except AssertionError as e:
                verdict(name, [str(e)])

        case = NO_WASM_CASE
        try:
            page = open_page(case["query"], case["flags"])
            verdict(case["name"], [] if case["problem"] in page.get("problem", "") and "pictures" not in page
                    else ["report: %.300r" % page])
        except AssertionError as e:
            verdict(case["name"], [str(e)])
    finally:
        server.shutdown()
        shutil.rmtree(fixtures, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
