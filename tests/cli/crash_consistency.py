#!/usr/bin/env python3
"""Kills vornelctl mid-command and checks the data folder after every kill.

Builds a data folder through vornelctl on the emulated devices (the helpers of
scripts/mutate-data), then runs, one after the other, the commands that write
it: `set` for every family, `profile FAMILY new|copy|rename|delete|import` and
`macro FAMILY import|delete`, and kills each with SIGKILL after a random delay
within the time that kind of command takes, so kills land between and inside
its writes. After every kill:

  unreadable  a file of the data folder does not parse (profiles, lists,
              macros, the key bindings, the demo devices' memory, the
              headset's sound state)
  lost        an entry a list named before the command is gone (other than
              the one a delete removes), or a listed entry has no readable
              file
  set aside   a ".bad-*" copy appeared (the store found a damaged file)

Temporary files of killed writers (".NAME.PID.tmp-XXXXXX") are allowed; they
must be gone once the folder's store is next opened. Every 100 kills and at
the end, `vornelctl --json profile|macro FAMILY list` must show what the list
files say, without a notice.

The seed and the number of kills are printed. VORNEL_CRASH_KILLS and
VORNEL_CRASH_SEED (or --kills, --seed) change them for longer runs. Exit
status 1 when any kill left a finding.
"""
import argparse
import importlib.machinery
import importlib.util
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def load_mutate_data():
    path = os.path.join(HERE, "..", "..", "scripts", "mutate-data")
    loader = importlib.machinery.SourceFileLoader("mutate_data", path)
    found = importlib.util.spec_from_loader("mutate_data", loader)
    module = importlib.util.module_from_spec(found)
    loader.exec_module(module)
    return module


md = load_mutate_data()

TEMPORARY = re.compile(r"^\..+\.\d+\.tmp-[A-Za-z0-9]{6}$")
MAX_PROFILES = 12
MAX_MACROS = 8


class Folder:
    """What the data folder holds, judged file by file."""

    def __init__(self, data):
        self.data = data

    def files(self):
        return md.data_files(self.data)

    def unreadable(self):
        bad = []
        for rel in self.files():
            name = os.path.basename(rel)
            if TEMPORARY.match(name) or name.endswith(".tmp") or ".bad-" in name:
                continue
            raw = md.read_bytes(os.path.join(self.data, rel))
            if raw is None:
                bad.append(rel + " (not a regular file)")
                continue
            if name == ".undo-journal":
                if not raw.startswith(b"vornel-undo 1\n"):
                    bad.append(rel + " (not a journal)")
                continue
            if name == "osConfLib.state":
                if any(line.count("\t") < 2 for line in raw.decode("utf-8", "replace")
                       .splitlines()):
                    bad.append(rel + " (a line without its three fields)")
                continue
            try:
                value = json.loads(raw.decode("utf-8"))
            except (UnicodeDecodeError, ValueError) as e:
                bad.append("%s (%s, %d bytes)" % (rel, e.__class__.__name__, len(raw)))
                continue
            if not isinstance(value, (dict, list)):
                bad.append(rel + " (not an object)")
        return bad

    def journals(self):
        return [f for f in self.files() if os.path.basename(f) == ".undo-journal"]

    def temporaries(self):
        return [f for f in self.files() if TEMPORARY.match(os.path.basename(f))]

    def set_aside(self):
        return [f for f in self.files() if ".bad-" in os.path.basename(f)]

    def entries(self, kind, family):
        """The identifiers the list file names; None when it is damaged."""
        folder = os.path.join(self.data, md.FAMILIES[family])
        path = os.path.join(folder, md.list_name(kind, family))
        if not os.path.lexists(path):
            return []
        return md.list_from_file(path, kind)

    def entry_file(self, kind, family, ident):
        ext = ".Json" if kind == "profile" else ".mac"
        return os.path.join(self.data, md.FAMILIES[family], ident + ext)


class Vornelctl:
    def __init__(self, binary, root):
        self.binary = binary
        self.env = dict(os.environ, HOME=os.path.join(root, "home"),
                        XDG_DATA_HOME=os.path.join(root, "share"))
        os.makedirs(self.env["HOME"], exist_ok=True)
        self.data = os.path.join(self.env["XDG_DATA_HOME"], "VORNEL KEYBOARD R30")

    def start(self, args):
        return subprocess.Popen([self.binary, "--demo"] + args, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=self.env)

    def run(self, args, json_out=False):
        argv = [self.binary] + (["--json"] if json_out else []) + ["--demo"] + args
        p = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True, env=self.env,
                           timeout=md.TIMEOUT)
        return p.returncode, p.stdout.decode("utf-8", "replace"), p.stderr.decode(
            "utf-8", "replace")


def build_folder(ctl, imports):
    """A data folder the way a user makes one: several profiles and macros
    for every family, and the files to import (a macro, and a profile of
    each family exported from it)."""
    macro = {"MacroName": "m", "Guid": "g", "Version": 64, "Events": [
        {"Type": 10, "Button": 4, "Action": "down", "Delay": "50"},
        {"Type": 10, "Button": 4, "Action": "up", "Delay": "50"}]}
    for name in ("Combo", "Burst"):
        with open(os.path.join(imports, name + ".mac"), "w") as f:
            json.dump(dict(macro, MacroName=name), f)
    steps = []
    for family in md.FAMILIES:
        steps += [["get", family], ["profile", family, "new"], ["profile", family, "copy", "0"],
                  ["profile", family, "rename", "1", "Game"],
                  ["profile", family, "export", "1", os.path.join(imports, family + ".json")],
                  ["profile", family, "select", "1"]]
    for family in md.EDITABLE_MACROS:
        steps += [["macro", family, "import", os.path.join(imports, "Combo.mac")],
                  ["macro", family, "import", os.path.join(imports, "Burst.mac")]]
    steps += [["bind", "keyboard", "10", "0x70,1,0"], ["bind", "mouse", "3", "0x70,1,0"],
              ["set", "headset", "mic=40"]]
    for step in steps:
        code, _, err = ctl.run(step)
        if code != 0:
            raise SystemExit("setting up the folder failed at %s: %s" % (step, err.strip()))


def choose(rnd, folder, imports):
    """One command that writes, keeping the number of profiles and macros in
    bounds so every kind of command keeps applying."""
    family = rnd.choice(list(md.FAMILIES))
    kinds = ["set", "profile"]
    if family in md.EDITABLE_MACROS:
        kinds.append("macro")
    kind = rnd.choice(kinds)
    if kind == "set":
        value = rnd.randrange(5)
        setting = {"mouse": "dpi.0=%d" % rnd.choice([400, 800, 1600, 3200]),
                   "keyboard": "brightness=%d" % value, "mousepad": "brightness=%d" % value,
                   "headset": "mic=%d" % rnd.randrange(101)}[family]
        return family, ["set", family, setting], None
    ids = folder.entries(kind, family) or []
    if kind == "macro":
        if len(ids) > 0 and (len(ids) >= MAX_MACROS or rnd.random() < 0.4):
            i = rnd.randrange(len(ids))
            return family, ["macro", family, "delete", str(i)], ids[i]
        return family, ["macro", family, "import",
                        os.path.join(imports, rnd.choice(["Combo.mac", "Burst.mac"]))], None
    actions = ["new", "copy", "rename", "import"]
    if len(ids) > 2:
        actions.append("delete")
    if len(ids) >= MAX_PROFILES:
        actions = ["delete", "rename"]
    action = rnd.choice(actions)
    i = str(rnd.randrange(max(len(ids), 1)))
    if action == "new":
        return family, ["profile", family, "new"], None
    if action == "copy":
        return family, ["profile", family, "copy", i], None
    if action == "rename":
        return family, ["profile", family, "rename", i, "Name%d" % rnd.randrange(1000)], None
    if action == "import":
        return family, ["profile", family, "import", os.path.join(imports, family + ".json")], None
    return family, ["profile", family, "delete", i], ids[int(i)]


def macro_bindings(folder, family):
    """For every listed profile of the family, the macros its buttons run,
    by the macro's identifier: buttons name macros by their place in the
    macro list, so the places must follow the list."""
    macros = folder.entries("macro", family) or []
    out = {}
    for uuid in folder.entries("profile", family) or []:
        raw = md.read_bytes(folder.entry_file("profile", family, uuid))
        try:
            value = json.loads(raw.decode("utf-8"))
        except (AttributeError, UnicodeDecodeError, ValueError):
            continue
        runs = []
        for path, node in md.json_nodes(value):
            if path[-1:] != ("Assignment",) or not isinstance(node, int):
                continue
            if (node >> 16) & 0xFF in (0x70, 0x71):
                index = (node >> 8) & 0xFF
                runs.append((path[:-1], macros[index] if index < len(macros) else None))
        out[uuid] = sorted(runs, key=repr)
    return out


def check_bindings(before, after, deleted):
    """A button keeps running the macro it ran, unless that was deleted."""
    lost = []
    for uuid, runs in after.items():
        if uuid not in before:
            continue
        kept = [r for r in before[uuid] if deleted is None or r[1] != deleted]
        now = runs
        if now != kept:
            lost.append("profile %s: buttons ran macros %s, now %s" %
                        (uuid, [r[1] for r in kept], [r[1] for r in now]))
    return lost


def command_kind(args):
    return " ".join(args[:3]) if args[0] != "set" else " ".join(args[:2])


def check_lists(folder, before, deleted):
    """Findings about the lists after a kill."""
    lost = []
    for (kind, family), old in before.items():
        now = folder.entries(kind, family)
        if now is None:
            lost.append("%s list of the %s does not parse" % (kind, family))
            continue
        for ident in old or []:
            if ident not in now and ident != deleted:
                lost.append("%s %s %s dropped from its list" % (kind, family, ident))
        for ident in now:
            path = folder.entry_file(kind, family, ident)
            raw = md.read_bytes(path)
            if raw is None:
                lost.append("%s %s %s listed without its file" % (kind, family, ident))
                continue
            try:
                json.loads(raw.decode("utf-8"))
            except (UnicodeDecodeError, ValueError):
                lost.append("%s %s %s has an unreadable file" % (kind, family, ident))
    return lost


def check_through_program(ctl, folder):
    """The lists as vornelctl shows them agree with the files, without a
    notice, and opening the stores clears the killed writers' leftovers."""
    findings = []
    for family in md.FAMILIES:
        for kind in ("profile", "macro"):
            code, out, err = ctl.run([kind, family, "list"], json_out=True)
            if code != 0 or err.strip():
                findings.append("%s %s list: exit %s, %s" % (kind, family, code, err.strip()))
                continue
            shown = json.loads(out.strip().splitlines()[-1])
            key, id_key = ("profiles", "uuid") if kind == "profile" else ("macros", "guid")
            ids = [e.get(id_key) for e in shown.get(key, [])]
            on_file = folder.entries(kind, family) or []
            if ids != on_file and on_file:
                findings.append("%s %s list shows %s, the file names %s" %
                                (kind, family, ids, on_file))
    left = [t for t in folder.temporaries() if os.path.dirname(t)]
    if left:
        findings.append("temporaries left after the stores were opened: %s" % left[:5])
    return findings


class Worker:
    """One data folder and its run of kills (workers run side by side: the
    commands mostly wait on the emulated devices)."""

    def __init__(self, binary, top, index, seed, kills):
        self.index = index
        self.kills = kills
        self.rnd = random.Random(seed * 1000 + index)
        root = os.path.join(top, "w%d" % index)
        self.ctl = Vornelctl(binary, root)
        self.imports = os.path.join(root, "imports")
        os.makedirs(self.imports)
        self.folder = Folder(self.ctl.data)
        self.durations = {}
        self.counts = {"kills": 0, "finished": 0, "unreadable": 0, "lost": 0, "set aside": 0,
                       "program": 0, "undone": 0}
        self.findings = []
        self.error = None

    def note(self, label, text):
        self.findings.append(text)
        print("FINDING [%d] %s" % (self.index, text), flush=True)

    def run(self):
        try:
            self.loop()
        except Exception as e:  # reported as a finding of the run
            self.error = "%s: %s" % (e.__class__.__name__, e)

    def loop(self):
        build_folder(self.ctl, self.imports)
        initial = self.folder.unreadable() + self.folder.set_aside()
        if initial:
            self.note("setup", "the folder is damaged before any kill: %s" % initial)
            return
        seen_aside = set()
        rnd, folder = self.rnd, self.folder
        while self.counts["kills"] < self.kills:
            family, command, deleted = choose(rnd, folder, self.imports)
            kind = command_kind(command)
            before = {(k, f): folder.entries(k, f) for f in md.FAMILIES
                      for k in ("profile", "macro")}
            bindings = macro_bindings(folder, family) if family in md.EDITABLE_MACROS else {}
            if family in md.EDITABLE_MACROS and not any(bindings.values()) and \
                    before[("macro", family)]:
                # Buttons that run macros, for the deletes to renumber.
                count = len(before[("macro", family)])
                for position in (1, 2):
                    self.ctl.run(["bind", family, str(position),
                                  "0x70,%d,0" % rnd.randrange(count)])
                bindings = macro_bindings(folder, family)
            t0 = time.monotonic()
            proc = self.ctl.start(command)
            if kind not in self.durations:
                proc.communicate()
                self.durations[kind] = time.monotonic() - t0
                self.counts["finished"] += 1
                continue
            delay = rnd.uniform(0.0, self.durations[kind])
            try:
                proc.wait(timeout=delay)
            except subprocess.TimeoutExpired:
                proc.send_signal(signal.SIGKILL)
            proc.communicate()
            if proc.returncode != -signal.SIGKILL:
                # Ended before the kill: its time refines the estimate.
                self.counts["finished"] += 1
                self.durations[kind] = (0.8 * self.durations[kind] +
                                        0.2 * (time.monotonic() - t0))
                continue
            self.counts["kills"] += 1
            n = self.counts["kills"]
            what = "kill %d (%s after %.0f ms)" % (n, " ".join(command), delay * 1000)
            unreadable = folder.unreadable()
            journals = folder.journals()
            if journals:
                # A change the kill cut short: the next command that opens
                # the folder's store undoes it. The folder is judged as that
                # command finds it.
                self.counts["undone"] += len(journals)
                for journal in journals:
                    self.ctl.run(["profile", next(f for f, d in md.FAMILIES.items()
                                                  if d == os.path.dirname(journal)), "list"])
                left = folder.journals()
                if left:
                    unreadable.append("journals not undone: %s" % left)
            aside = [a for a in folder.set_aside() if a not in seen_aside]
            seen_aside.update(aside)
            for label, items in (("unreadable", unreadable + folder.unreadable()),
                                 ("lost", check_lists(folder, before, deleted) +
                                  (check_bindings(bindings, macro_bindings(folder, family),
                                                  deleted if command[0] == "macro" and
                                                  deleted not in (folder.entries(
                                                      "macro", family) or []) else None)
                                   if bindings else [])),
                                 ("set aside", aside)):
                if items:
                    self.counts[label] += len(items)
                    self.note(label, "%s: %s: %s" % (what, label, "; ".join(items[:4])))
            if n % 100 == 0 or n == self.kills:
                program = check_through_program(self.ctl, folder)
                if program:
                    self.counts["program"] += len(program)
                    self.note("program", "after kill %d: %s" % (n, "; ".join(program[:4])))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--vornelctl", default=os.path.join(HERE, "..", "..", "build", "bin",
                                                        "vornelctl"))
    ap.add_argument("--kills", type=int, default=int(os.environ.get("VORNEL_CRASH_KILLS", 1000)))
    ap.add_argument("--seed", type=int, default=int(os.environ.get("VORNEL_CRASH_SEED", 27)))
    ap.add_argument("--workers", type=int, default=4)
    ap.add_argument("--keep", action="store_true", help="keep the folders")
    args = ap.parse_args()
    workers_n = max(1, min(args.workers, args.kills))
    print("crash consistency: %d kills, seed %d, %d folders" % (args.kills, args.seed, workers_n),
          flush=True)
    top = tempfile.mkdtemp(prefix="vornel-crash-")
    binary = os.path.abspath(args.vornelctl)
    workers = [Worker(binary, top, i, args.seed,
                      args.kills // workers_n + (1 if i < args.kills % workers_n else 0))
               for i in range(workers_n)]
    threads = [threading.Thread(target=w.run) for w in workers]
    started = time.monotonic()
    for t in threads:
        t.start()
    while any(t.is_alive() for t in threads):
        # Progress every 10 s; the run ends as soon as the last worker does.
        next(t for t in threads if t.is_alive()).join(10)
        print("%d kills, %.0f s" % (sum(w.counts["kills"] for w in workers),
                                    time.monotonic() - started), flush=True)
    for t in threads:
        t.join()

    counts = {}
    durations = {}
    for w in workers:
        for k, v in w.counts.items():
            counts[k] = counts.get(k, 0) + v
        for k, v in w.durations.items():
            durations.setdefault(k, []).append(v)
    errors = [w.error for w in workers if w.error]
    findings = [f for w in workers for f in w.findings] + errors
    print("command times (ms): " + ", ".join(
        "%s %.0f" % (k, 1000 * sum(v) / len(v)) for k, v in sorted(durations.items())))
    print("figures:", json.dumps(dict(counts, seed=args.seed, errors=len(errors),
                                      seconds=round(time.monotonic() - started))))
    for e in errors:
        print("ERROR", e)
    if args.keep or findings:
        print("folders kept under", top)
    else:
        shutil.rmtree(top, ignore_errors=True)
    return 1 if findings or counts.get("kills", 0) < args.kills else 0


if __name__ == "__main__":
    sys.exit(main())
