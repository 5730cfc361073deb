#!/usr/bin/env python3
"""The measuring driver: runs `vornel --demo` offscreen and `vornelctl --demo`
and prints one table of what they cost.

    bench/perf.py [--build DIR] [--seconds N] [--quick]

The program measures itself when VORNEL_PERF_OUT is set (src/app/PerfProbe.h):
CPU time and context switches per thread from /proc/self, paint events, the
light frames' times from the emulated devices' logs, start-up and memory.
vornelctl writes the frame cadence of `stream` the same way. Every run gets
private XDG folders, so nothing of the user's is touched.
"""
import argparse
import json
import os
import platform
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run_vornel(binary, env, out, demo, page, seconds, scenario, keyboard_effect=None):
    run_env = dict(env)
    run_env.update({
        "VORNEL_PERF_OUT": out,
        "VORNEL_PERF_PAGE": page,
        "VORNEL_PERF_SECONDS": str(seconds),
        "VORNEL_PERF_SCENARIO": scenario,
        "VORNEL_PERF_T0": str(time.clock_gettime_ns(time.CLOCK_MONOTONIC)),
    })
    if keyboard_effect is not None:
        run_env["VORNEL_PERF_KEYBOARD_EFFECT"] = str(keyboard_effect)
    args = [binary, "--demo" if demo is None else "--demo=" + demo]
    subprocess.run(args, env=run_env, check=True, timeout=seconds + 60,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(out) as f:
        return json.load(f)


def run_ctl(binary, env, args, out=None):
    run_env = dict(env)
    if out:
        run_env["VORNEL_PERF_OUT"] = out
    start = time.perf_counter()
    subprocess.run([binary] + args, env=run_env, check=True, timeout=120,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    elapsed = (time.perf_counter() - start) * 1000
    if out:
        with open(out) as f:
            return elapsed, json.load(f)
    return elapsed, None


def ctl_round_trips(binary, env, args):
    """Frames of one vornelctl command and the time their exchanges took, from
    --trace-frames timed by strace-free means: the command run without its
    device part (a dry `get` of the same family) is subtracted."""
    proc = subprocess.run([binary, "--trace-frames"] + args, env=env, check=True,
                          capture_output=True, text=True, timeout=60)
    return sum(1 for line in proc.stderr.splitlines() if line.startswith(">"))


def machine():
    model = "?"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return "%s, %d logical CPUs, Linux %s" % (model, os.cpu_count(), platform.release())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default=os.environ.get("VORNEL_BUILD_DIR",
                                                          os.path.join(ROOT, "build")))
    parser.add_argument("--seconds", type=int, default=30)
    parser.add_argument("--quick", action="store_true", help="short windows (a smoke run)")
    opts = parser.parse_args()
    seconds = 5 if opts.quick else opts.seconds
    vornel = os.path.join(opts.build, "bin", "vornel")
    ctl = os.path.join(opts.build, "bin", "vornelctl")

    tmp = tempfile.mkdtemp(prefix="vornel-bench.")
    env = dict(os.environ)
    for name in ("xdg", "data", "config", "home"):
        os.makedirs(os.path.join(tmp, name), mode=0o700)
    env.update({
        "QT_QPA_PLATFORM": "offscreen",
        "XDG_RUNTIME_DIR": os.path.join(tmp, "xdg"),
        "XDG_DATA_HOME": os.path.join(tmp, "data"),
        "XDG_CONFIG_HOME": os.path.join(tmp, "config"),
        "HOME": os.path.join(tmp, "home"),
    })
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    out = os.path.join(tmp, "perf.json")

    rows = []

    def row(name, value, target=""):
        rows.append((name, value, target))

    def load():
        return "load %.1f" % os.getloadavg()[0]

    def thread_rows(run):
        for t in sorted(run["threads"], key=lambda t: -t["wakeupsPerSecond"]):
            if t["wakeupsPerSecond"] >= 0.5 or t.get("cpuPercent", 0) >= 0.05:
                row("    thread %s" % t["name"],
                    "%.0f wake-ups/s, %.2f %% CPU" % (t["wakeupsPerSecond"], t["cpuPercent"]))

    load_before = load()
    stream = run_vornel(vornel, env, out, None, "keyboard", seconds, "stream")
    row("P1 CPU, 4 devices streaming, keyboard page (effect 29)",
        "%.2f %% of a core (%.2f s own CPU in %.0f s; %s -> %s)" %
        (stream["cpuPercent"], stream["cpuSeconds"], stream["seconds"], load_before, load()),
        "<= 0.5 %")
    row("P1 wake-ups, whole process (sleeps; preemptions apart)",
        "%.0f /s" % stream["wakeupsPerSecond"])
    thread_rows(stream)
    row("P1 paint events (all widgets)", "%.1f /s" % stream["widgetPaintsPerSecond"])
    row("P1 window repaints", "%.1f /s" % stream["windowPaintsPerSecond"])
    for family, f in sorted(stream["frames"].items()):
        if f["frames"] > 1:
            row("P2 window: %s frames" % family,
                "%.1f /s, %.1f %% within 1 ms, p99 %.2f ms" % (f["fps"], f["within1msPercent"],
                                                             f["p99ErrorMs"]),
                "200 /s, >= 99 %")
    for family, ms in sorted(stream["pageLiveAfterAppearMs"].items()):
        row("P3 %s page live after the device appeared" % family, "%.0f ms" % ms, "<= 300 ms")
    row("P4 resident memory, 4 devices streaming", "%.1f MiB (%d widgets, %d styled)" %
        (stream["rssKiB"] / 1024, stream["widgets"], stream.get("polishedWidgets", 0)),
        "<= 45 MiB")
    if "rssAnonKiB" in stream:
        row("P4 of which the program's own memory / pages of its files",
            "%.1f / %.1f MiB" % (stream["rssAnonKiB"] / 1024, stream["rssFileKiB"] / 1024))
    # The same with the window left on the page it opens on (the first
    # device's), the keyboard page never built.
    opening = run_vornel(vornel, env, out, None, "mouse", max(seconds // 3, 10), "stream")
    row("P4 resident memory, 4 devices streaming, the page the window opens on (mouse)",
        "%.1f MiB (%d widgets, %d styled)" %
        (opening["rssKiB"] / 1024, opening["widgets"], opening.get("polishedWidgets", 0)),
        "<= 45 MiB")
    row("P4 QtQuick / designer plugins loaded",
        "%s / %d" % ("yes" if stream["qtQuickLoaded"] else "no", len(stream["designerPlugins"])),
        "no / 0")

    # The keyboard on its default, animated effect: what the page's preview
    # costs when every key changes colour.
    animated_seconds = max(seconds // 3, 5)
    animated = run_vornel(vornel, env, out, None, "keyboard", animated_seconds, "stream", 1)
    row("Preview: keyboard page, animated effect 1, %d s" % animated_seconds,
        "%.2f %% of a core; %.0f paint events/s, %.1f window repaints/s" %
        (animated["cpuPercent"], animated["widgetPaintsPerSecond"],
         animated["windowPaintsPerSecond"]))
    thread_rows(animated)

    starts = [run_vornel(vornel, env, out, None, "keyboard", 1, "start")
              for _ in range(1 if opts.quick else 5)]
    row("P3 start to first window, median of %d (%s)" % (len(starts), load()),
        "%.0f ms wall, %.0f ms CPU of the UI thread" %
        (statistics.median(s["firstWindowMs"] for s in starts),
         statistics.median(s["firstWindowUiCpuMs"] for s in starts)), "<= 150 ms")
    row("P4 resident memory at the first window",
        "%.1f MiB" % statistics.median(s["rssKiB"] / 1024 for s in starts))

    wired = run_vornel(vornel, env, out, "mouse", "mouse", max(seconds // 3, 6), "silent-device")
    row("UI stall, wired mouse goes silent", "%.1f ms longest" % wired["longestUiStallMs"],
        "< 50 ms")
    radio = run_vornel(vornel, env, out, "mouse-wireless", "mouse", max(seconds // 2, 10),
                       "silent-device")
    row("UI stall, receiver stops answering", "%.1f ms longest" % radio["longestUiStallMs"],
        "< 50 ms")

    _, streamed = run_ctl(ctl, env, ["--demo=mouse,mousepad", "stream", "mouse", "5"], out)
    for family, f in sorted(streamed.get("frames", {}).items()):
        row("P2 vornelctl stream: %s frames" % family,
            "%.1f /s, %.1f %% within 1 ms, p99 %.2f ms" % (f["fps"], f["within1msPercent"],
                                                         f["p99ErrorMs"]), "200 /s, >= 99 %")

    run_ctl(ctl, env, ["--demo", "get", "mouse"])  # demo state in place
    sets = [run_ctl(ctl, env, ["--demo", "set", "mouse", "dpi.2=1600"])[0] for _ in range(5)]
    gets = [run_ctl(ctl, env, ["--demo", "list"])[0] for _ in range(5)]
    frames = ctl_round_trips(ctl, env, ["--demo", "set", "mouse", "dpi.2=1600"])
    row("P6 vornelctl set mouse dpi.2=1600", "%.1f ms median (%d frames)" %
        (statistics.median(sets), frames))
    row("P6 vornelctl list (process start, no settings written)",
        "%.1f ms median" % statistics.median(gets))
    row("P6 set minus list: the command's own work", "%.1f ms" %
        (statistics.median(sets) - statistics.median(gets)))
    # From the first frame to the end of the command (file writes included)
    # against the sum of its frames' round trips, as the emulated mouse saw
    # them: answering at once, and as late as a device on a 1 ms bus would.
    for delay in ("0", "1"):
        delayed = dict(env)
        delayed["VORNEL_PERF_ANSWER_DELAY_MS"] = delay
        runs = [run_ctl(ctl, delayed, ["--demo", "set", "mouse", "dpi.2=1600"], out)[1]
                for _ in range(5)]
        runs = [r for r in runs if r.get("roundTripsMs")]
        if runs:
            ratio = statistics.median(r["commandMs"] / r["roundTripsMs"] for r in runs)
            row("P6 set: command / round trips, answers after %s ms" % delay,
                "%.2f (%.2f ms / %.2f ms, %d frames)" %
                (ratio, statistics.median(r["commandMs"] for r in runs),
                 statistics.median(r["roundTripsMs"] for r in runs), runs[0]["commandFrames"]),
                "<= 1.2" if delay == "1" else "")

    # What this machine costs before the program does anything: the same
    # cadence with nothing computed or sent, and a Qt window with the
    # program's style and one label. Targets below these are out of reach.
    wake = os.path.join(opts.build, "bin", "floor_wake")
    for threads in (1, 4):
        if os.path.exists(wake):
            floor = json.loads(subprocess.run([wake, str(threads), str(min(seconds, 10))],
                                              check=True, capture_output=True,
                                              text=True).stdout)
            row("Floor: %d thread%s waking every 5 ms, doing nothing" %
                (threads, "" if threads == 1 else "s"),
                "%.2f %% of a core (%.0f wake-ups/s), %.1f %% within 1 ms" %
                (floor["cpuPercent"], floor["wakeupsPerSecond"], floor["within1msPercent"]))
    qt = os.path.join(opts.build, "bin", "floor_qt")
    if os.path.exists(qt):
        sheet = os.path.join(opts.build, "bin", "skin", "style", "vornel.qss")
        floors = []
        for _ in range(1 if opts.quick else 5):
            qt_env = dict(env)
            qt_env["VORNEL_PERF_T0"] = str(time.clock_gettime_ns(time.CLOCK_MONOTONIC))
            floors.append(json.loads(subprocess.run([qt, sheet], env=qt_env, check=True,
                                                    capture_output=True, text=True,
                                                    timeout=60).stdout))
        row("Floor: Qt window with the program's style, median of %d" % len(floors),
            "%.0f ms wall, %.0f ms CPU, %.1f MiB resident" %
            (statistics.median(f["firstWindowMs"] for f in floors),
             statistics.median(f["cpuMs"] for f in floors),
             statistics.median(f["rssKiB"] for f in floors) / 1024))
        # The toolkit's own cost for as many widgets as the program held.
        qt_env = dict(env)
        qt_env["VORNEL_PERF_T0"] = str(time.clock_gettime_ns(time.CLOCK_MONOTONIC))
        crowded = json.loads(subprocess.run([qt, sheet, str(stream["widgets"])], env=qt_env,
                                            check=True, capture_output=True, text=True,
                                            timeout=60).stdout)
        row("Floor: the same with %d push buttons (as many widgets as P4's window)" %
            stream["widgets"], "%.1f MiB resident" % (crowded["rssKiB"] / 1024))

    width = max(len(r[0]) for r in rows)
    vwidth = max(len(r[1]) for r in rows)
    print("machine: " + machine())
    print("window: %d s" % seconds)
    for name, value, target in rows:
        print("%-*s  %-*s  %s" % (width, name, vwidth, value, target))
    return 0


if __name__ == "__main__":
    sys.exit(main())
