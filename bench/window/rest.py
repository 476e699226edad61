#!/usr/bin/env python3
"""The desktop window measured from outside, as a player's machine runs it: the real `sumtrail`
binary in an Xvfb display of the window's size, pinned to one core.

  make bench-window                      (builds the game first)
  python3 bench/window/rest.py [--build build] [--cpu 0] [--seconds 20] [--sound]

Reports, for the idle menu and for an exam whose only change is its running timer: pictures
presented a second and CPU-seconds a minute (all threads, from /proc/PID/task/*/schedstat);
during a drag, the time from each pointer move (sent through XTest) to the present that
shows it; from exec to the first picture presented, over fresh starts; and the resident memory
(VmRSS, with its file-backed part and the game's own anonymous memory) after the menu, after an exam, and after
window resizes. The game writes the time of each present to SUMTRAIL_PRESENT_LOG.

--sound opens SDL's dummy audio device, which takes the sound as a real one does: the music
plays, and the loop runs at the frame rate for it. Without it there is no audio device.
--renderer software draws through SDL's software renderer instead of the GPU (Mesa's llvmpipe
where there is no graphics card), which shows the game's own memory without Mesa's.
"""
import argparse
import ctypes
import json
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 450, 800  # the window's first size: the display is as large, so it stands at 0, 0


class X:
    """The few Xlib and XTest calls that act as a player's mouse and keyboard."""

    def __init__(self, display):
        self.xlib = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.xlib.XOpenDisplay.restype = ctypes.c_void_p
        self.xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.xlib.XStringToKeysym.restype = ctypes.c_ulong
        self.xlib.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.xlib.XFlush.argtypes = [ctypes.c_void_p]
        self.xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.d = self.xlib.XOpenDisplay(display.encode())
        if not self.d:
            sys.exit(f"cannot open display {display}")

    def move(self, x, y):
        self.xtst.XTestFakeMotionEvent(self.d, -1, int(x), int(y), 0)
        self.xlib.XFlush(self.d)

    def button(self, down):
        self.xtst.XTestFakeButtonEvent(self.d, 1, 1 if down else 0, 0)
        self.xlib.XFlush(self.d)

    def key(self, name):
        code = self.xlib.XKeysymToKeycode(self.d, self.xlib.XStringToKeysym(name.encode()))
        for down in (1, 0):
            self.xtst.XTestFakeKeyEvent(self.d, code, down, 0)
            self.xlib.XSync(self.d, 0)


def cpu_seconds(pid):
    """Time on a CPU of every live thread of the process."""
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                total += int(f.read().split()[0])
        except OSError:
            pass  # the thread ended
    return total / 1e9


def memory(pid):
    """VmRSS, RssAnon and RssFile, in MB, and of the anonymous memory the heap's part ("heap")
    and the anonymous mappings' ("mapped": large allocations, thread stacks), from smaps."""
    fields = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, value = line.partition(":")
            if key in ("VmRSS", "RssAnon", "RssFile"):
                fields[key] = int(value.split()[0]) / 1024
    fields["heap"] = fields["mapped"] = 0
    with open(f"/proc/{pid}/smaps") as f:
        kind = None
        for line in f:
            parts = line.split()
            if "-" in parts[0] and len(parts) >= 5:  # a mapping's first line
                path = parts[5] if len(parts) > 5 else ""
                kind = "heap" if path == "[heap]" else "mapped" if path in ("", "[stack]") else None
            elif parts[0] == "Anonymous:" and kind:
                fields[kind] += int(parts[1]) / 1024
    return fields


def describe(mem):
    """The resident memory, and the game's own: its anonymous memory (the heap, and the large
    allocations and thread stacks mapped apart), which with SDL's software renderer holds no GL
    driver's."""
    return (f"RSS {mem['VmRSS']:.1f} MB (files {mem['RssFile']:.1f}); the game's own, anonymous, "
            f"{mem['RssAnon']:.1f} MB (heap {mem['heap']:.1f}, mapped apart {mem['mapped']:.1f})")


def presents(log):
    try:
        with open(log) as f:
            return [float(line.split()[1]) for line in f if line.startswith("present ")]
    except OSError:
        return []


class Game:
    """One run of the window, pinned to a core, writing its presents to a log."""

    def __init__(self, args, display, *extra):
        self.dir = tempfile.mkdtemp(prefix="sumtrail-bench-window-")
        self.log = os.path.join(self.dir, "presents.log")
        env = dict(os.environ, DISPLAY=display, SUMTRAIL_PRESENT_LOG=self.log,
                   SDL_AUDIODRIVER="dummy" if args.sound else "none")
        if args.renderer:
            env["SDL_RENDER_DRIVER"] = args.renderer
        data = os.path.join(self.dir, "data")
        # A player who has played before: the first run's lessons learnt, so that the exam at
        # rest is the exam alone and not its ghost finger moving.
        script = os.path.join(self.dir, "learnt.json")
        with open(script, "w") as f:
            json.dump({"steps": [{"restart": {"HowToPlay": 2}}]}, f)
        subprocess.run([os.path.join(args.build, "sumtrail"), "--headless", "--data-dir", data, "--script", script],
                       check=True, stdout=subprocess.DEVNULL)
        command = ["taskset", "-c", str(args.cpu), os.path.join(args.build, "sumtrail"),
                   "--data-dir", data, "--seed", "1", *extra]
        self.started = time.monotonic()
        self.process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def presents(self):
        return presents(self.log)

    def wait_for_first_present(self, timeout=10):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            shown = self.presents()
            if shown:
                return shown[0]
            time.sleep(0.005)
        sys.exit("the window presented nothing")

    def at_rest(self, seconds):
        """Presents a second and CPU-seconds a minute over `seconds`."""
        before, cpu = len(self.presents()), cpu_seconds(self.process.pid)
        time.sleep(seconds)
        count, used = len(self.presents()) - before, cpu_seconds(self.process.pid) - cpu
        return count / seconds, used * 60 / seconds

    def close(self):
        self.process.terminate()
        self.process.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def exam_code(build):
    """The code of the first exam, from a headless run: `--exam` opens it in the window."""
    with tempfile.TemporaryDirectory() as d:
        script, dump = os.path.join(d, "s.json"), os.path.join(d, "d.json")
        with open(script, "w") as f:
            json.dump({"steps": [{"wait": 3}, {"tap": "menuPlayBtn"}, {"wait": 1}, {"dump": dump}]}, f)
        subprocess.run([os.path.join(build, "sumtrail"), "--headless", "--seed", "1", "--script", script],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(dump) as f:
            controller = json.load(f)["controller"]
        return controller["examCode"], controller["usedNumbers"]


def start_chain(x, number):
    """Takes the exam's first number by its key, which starts the exam's timer."""
    x.move(WIDTH * 0.5, HEIGHT * 0.97)  # the keyboard's focus follows the pointer without a window manager
    x.key(str(number))


def drag_latency(game, x, number, moves, rng):
    """Holds the chain's line under the pointer and moves it: the time from each move to the
    next present, in ms."""
    start_chain(x, number)
    time.sleep(0.3)
    x.button(True)
    time.sleep(0.3)
    latencies = []
    for i in range(moves):
        time.sleep(rng.uniform(0.03, 0.06))
        shown = len(game.presents())
        sent = time.monotonic()
        x.move(WIDTH * (0.2 + 0.6 * rng.random()), HEIGHT * (0.88 + 0.06 * rng.random()))
        end = sent + 0.5
        while time.monotonic() < end:
            after = game.presents()[shown:]
            later = [t for t in after if t >= sent]
            if later:
                latencies.append((later[0] - sent) * 1000)
                break
            time.sleep(0.0005)
    x.button(False)
    return latencies


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(round(p / 100 * (len(ordered) - 1))))]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--cpu", type=int, default=0, help="the core the game runs on")
    parser.add_argument("--seconds", type=float, default=20, help="how long each screen is watched at rest")
    parser.add_argument("--starts", type=int, default=10, help="fresh starts timed to the first picture")
    parser.add_argument("--moves", type=int, default=200, help="pointer moves timed in the drag")
    parser.add_argument("--resizes", type=int, default=300, help="window resizes before memory is read again")
    parser.add_argument("--sound", action="store_true", help="open SDL's dummy audio device (the music plays)")
    parser.add_argument("--renderer", help="SDL_RENDER_DRIVER for the window, e.g. software")
    parser.add_argument("--only", choices=["start", "rest", "drag", "resize"], help="run one part")
    args = parser.parse_args()

    xvfb, display = start_xvfb(WIDTH, HEIGHT)
    try:
        x = X(display)
        code, numbers = exam_code(args.build)
        print(f"sumtrail in Xvfb {WIDTH} x {HEIGHT}, taskset -c {args.cpu}, "
              f"{'dummy audio device' if args.sound else 'no audio device'}, "
              f"renderer {args.renderer or 'SDL default'}; exam {code}")

        if args.only in (None, "start"):
            firsts = []
            for _ in range(args.starts):
                game = Game(args, display)
                firsts.append((game.wait_for_first_present() - game.started) * 1000)
                game.close()
            print(f"exec to first picture presented: median {statistics.median(firsts):.0f} ms, "
                  f"min {min(firsts):.0f}, max {max(firsts):.0f} ({args.starts} starts)")

        if args.only in (None, "rest"):
            game = Game(args, display)
            game.wait_for_first_present()
            time.sleep(5)  # the splash and the menu's entrance
            rate, cpu = game.at_rest(args.seconds)
            mem = memory(game.process.pid)
            print(f"idle menu: {rate:.2f} presents/s, {cpu:.3f} CPU-s/min; {describe(mem)}")
            game.close()

            game = Game(args, display, "--exam", code)
            game.wait_for_first_present()
            time.sleep(5)  # the splash, then the exam's start
            start_chain(x, numbers[0])
            x.key("Return")  # the chain is let go: the timer runs on alone
            time.sleep(1.5)
            rate, cpu = game.at_rest(args.seconds)
            mem = memory(game.process.pid)
            print(f"exam, its timer running: {rate:.2f} presents/s, {cpu:.3f} CPU-s/min; {describe(mem)}")
            game.close()

        if args.only in (None, "drag"):
            game = Game(args, display, "--exam", code)
            game.wait_for_first_present()
            time.sleep(5)
            latencies = drag_latency(game, x, numbers[0], args.moves, random.Random(1))
            print(f"pointer move to picture in a drag: median {statistics.median(latencies):.1f} ms, "
                  f"p99 {percentile(latencies, 99):.1f} ms, max {max(latencies):.1f} ms "
                  f"({len(latencies)} of {args.moves} moves shown)")
            game.close()

        if args.only in (None, "resize"):
            resize_memory(args)
    finally:
        xvfb.terminate()
        xvfb.wait()


def start_xvfb(width, height):
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return xvfb, ":" + xvfb.stdout.readline().strip()


def resize_memory(args):
    """Resident memory before and after the window is resized many times, to sizes up to a
    1920 × 1200 display's (the display's windows resized through Xlib, as a window manager
    would)."""
    xvfb, display = start_xvfb(1920, 1200)
    try:
        resize_in(args, display)
    finally:
        xvfb.terminate()
        xvfb.wait()


def resize_in(args, display):
    game = Game(args, display)
    game.wait_for_first_present()
    time.sleep(4)
    before = memory(game.process.pid)
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                ctypes.POINTER(ctypes.c_uint)]
    xlib.XResizeWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_uint, ctypes.c_uint]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    d = xlib.XOpenDisplay(display.encode())
    root, parent, count = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_uint()
    children = ctypes.POINTER(ctypes.c_ulong)()
    xlib.XQueryTree(d, xlib.XDefaultRootWindow(d), ctypes.byref(root), ctypes.byref(parent),
                    ctypes.byref(children), ctypes.byref(count))
    windows = [children[i] for i in range(count.value)]
    rng = random.Random(2)
    for _ in range(args.resizes):
        w, h = rng.randint(200, 1920), rng.randint(340, 1200)
        for window in windows:
            xlib.XResizeWindow(d, window, w, h)
        xlib.XSync(d, 0)
        shown = len(game.presents())
        end = time.monotonic() + 1
        while len(game.presents()) == shown and time.monotonic() < end:
            time.sleep(0.002)
    for window in windows:
        xlib.XResizeWindow(d, window, WIDTH, HEIGHT)  # back to where it started
    xlib.XSync(d, 0)
    time.sleep(1)
    after = memory(game.process.pid)
    print(f"resident memory over {args.resizes} window resizes, back at {WIDTH} x {HEIGHT}: "
          f"{before['VmRSS']:.1f} -> {after['VmRSS']:.1f} MB (anonymous {before['RssAnon']:.1f} -> {after['RssAnon']:.1f})")
    game.close()


if __name__ == "__main__":
    main()
