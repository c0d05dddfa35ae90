#!/usr/bin/env python3
"""Durability runs of the preference store against the game binary (not run by CI).

  durability.py kill     [--runs 500]  BINARY   kill -9 at random moments of a played road
  durability.py powercut [--runs 20]   BINARY   copy the disk image of the data folder while the
                                                game runs (a power cut), then read the copy (root)
  durability.py damaged                BINARY   start the game on each kind of damaged store

Every run prints one line per case and a summary with the counts. The played road: the privacy
step, a purchase in the garage, level 1 driven by the autopilot to the result screen. After each
step (and each scene change) the script prints the store (`print prefs`), ending with a marker key, so the harness knows
what the game had at that moment:

- kill: after a kill -9 every value the game had written must still be there: each key holds its
  value of the last printed step or of a later one (a kill between two writes of one step leaves
  the older value of the second key).
- powercut: the copy of the disk taken after a step was printed must hold what that step earned
  (the progress keys) or something later; the rest (which scene to load next...) may be older.
- damaged: the game starts within seconds, says what it did in one warning, keeps the damaged
  file aside when it cannot be read, and starts cleanly the next time.
"""

import argparse
import os
import random
import re
import shutil
import socket
import sqlite3
import subprocess
import sys
import tempfile
import time

MARKER = "zStep"  # sorts last in `print prefs`, so its line ends a printed step
PROGRESS_KEYS = ["Earning", "Privacy", "Car1", "UnlockedLevel"]
LAST_STEP = 6  # the result screen

ROAD = """wait 3.5
click MainMenu.AcceptFunc
click MainMenu.RewardOk
set pref zStep 1
print prefs
set pref Earning 5000
set pref zStep 2
print prefs
click MainMenu.Play
wait 1
click LoadingManager.SwitchScene
frames 2
click VehicleSelection.RightBtnFun
click VehicleSelection.BuyBtn
click VehicleSelection.UnlockYes
set pref zStep 3
print prefs
click VehicleSelection.SelectBtn
wait 1
click LoadingManager.SwitchScene
frames 2
set pref zStep 4
print prefs
click LevelSelection.Playbtn
wait 1
click LoadingManager.SwitchScene
frames 2
click Tutorial.TutorialOff
click GameManager.ObjectiveOk
autopilot on
set pref zStep 5
print prefs
wait 150
set pref zStep 6
print prefs
wait 2000000
"""

READ_BACK = "print prefs\nprint log\n"

LINE = re.compile(r"^(\S+) \((int|float|string)\) = (.*)$")


def write(path, text):
    with open(path, "w") as f:
        f.write(text)


def parse_prefs(lines):
    prefs = {}
    for line in lines:
        m = LINE.match(line)
        if m:
            prefs[m.group(1)] = m.group(3)
    return prefs


class Road:
    """The game playing the road on `data`; steps are read from its output as they come."""

    def __init__(self, binary, data, script):
        self.proc = subprocess.Popen([binary, "--headless", "--data-dir", data, "--script", script],
                                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.steps = {}  # step number -> prefs printed then
        self._block = []

    def read_step(self):
        """Reads up to the next printed step; its number, or None when the game ended."""
        for line in self.proc.stdout:
            line = line.rstrip("\n")
            self._block.append(line)
            if line.startswith(MARKER + " "):
                prefs = parse_prefs(self._block)
                self._block = []
                step = int(prefs.pop(MARKER))
                self.steps[step] = prefs
                return step
        return None

    def kill(self):
        self.proc.kill()
        self.proc.wait()


def read_back(binary, data, tmp):
    """What the game finds in the store at its next start, and the warnings it gives."""
    script = os.path.join(tmp, "read.mls")
    write(script, READ_BACK)
    out = subprocess.run([binary, "--headless", "--data-dir", data, "--script", script],
                         capture_output=True, text=True, timeout=60).stdout.splitlines()
    warnings = [l for l in out if l.startswith("warning: Preferences")]
    return parse_prefs(out), warnings


def reference(binary, tmp):
    """Every step of an uninterrupted road."""
    data = os.path.join(tmp, "reference")
    road = Road(binary, data, os.path.join(tmp, "road.mls"))
    started = time.monotonic()
    while road.read_step() not in (None, LAST_STEP):
        pass
    took = time.monotonic() - started
    road.kill()
    if LAST_STEP not in road.steps:
        sys.exit("the reference road did not reach the result screen")
    return road.steps, took


def allowed(steps, last, key):
    """Values `key` may hold after the last printed step `last`: its value then or later."""
    return {steps[s].get(key) for s in steps if s >= last}


def check(found, steps, last, keys):
    """Keys whose value is none that the game had at or after step `last`."""
    return [k for k in keys if found.get(k) not in allowed(steps, last, k)]


def run_kill(args, tmp):
    steps, took = reference(args.binary, tmp)
    keys = sorted({k for s in steps.values() for k in s})
    counts = {"runs": 0, "kept": 0, "lost": 0, "warned": 0}
    for run in range(args.runs):
        data = os.path.join(tmp, "kill")
        shutil.rmtree(data, ignore_errors=True)
        road = Road(args.binary, data, os.path.join(tmp, "road.mls"))
        deadline = time.monotonic() + random.uniform(0.05, took * 1.1)
        last = 0
        # Read the steps as they come, in a thread-free way: poll the pipe until the deadline.
        os.set_blocking(road.proc.stdout.fileno(), False)
        while time.monotonic() < deadline and road.proc.poll() is None:
            try:
                step = road.read_step()
            except (BlockingIOError, TypeError):
                step = None
            if step:
                last = step
            time.sleep(0.005)
        road.kill()
        found, warnings = read_back(args.binary, data, tmp)
        lost = check(found, steps, last, keys) if last else []
        counts["runs"] += 1
        counts["lost" if lost else "kept"] += 1
        counts["warned"] += bool(warnings)
        print(f"kill {run + 1}: after step {last}: " + (f"LOST {lost} {found}" if lost else "kept") +
              (f"; warnings: {warnings}" if warnings else ""), flush=True)
    print(f"kill -9 runs: {counts['runs']}, every value kept: {counts['kept']}, values lost: {counts['lost']}, "
          f"starts with a store warning: {counts['warned']}")
    return 0 if counts["lost"] == 0 and counts["warned"] == 0 else 1


def sh(*cmd):
    subprocess.run(cmd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def run_powercut(args, tmp):
    if os.geteuid() != 0:
        sys.exit("powercut needs root (loop-mounted disk images)")
    steps, _ = reference(args.binary, tmp)
    image, copy = os.path.join(tmp, "disk.img"), os.path.join(tmp, "copy.img")
    live, seen = os.path.join(tmp, "live"), os.path.join(tmp, "seen")
    os.makedirs(live), os.makedirs(seen)
    counts = {"runs": 0, "kept": 0, "lost": 0}
    for run in range(args.runs):
        sh("truncate", "-s", "64M", image)
        sh("mkfs.ext4", "-q", "-F", image)
        sh("mount", "-o", "loop", image, live)
        try:
            data = os.path.join(live, "data")
            road = Road(args.binary, data, os.path.join(tmp, "road.mls"))
            cut_after = random.choice([1, 3, LAST_STEP])  # the privacy step, the purchase, the level result
            while (step := road.read_step()) is not None and step < cut_after:
                pass
            # The power goes: what the disk holds now is what the device has been given.
            shutil.copyfile(image, copy)
            road.kill()
        finally:
            sh("umount", live)
        sh("mount", "-o", "loop", copy, seen)
        try:
            found, _ = read_back(args.binary, os.path.join(seen, "data"), tmp)
        finally:
            sh("umount", seen)
        lost = check(found, steps, cut_after, PROGRESS_KEYS)
        counts["runs"] += 1
        counts["lost" if lost else "kept"] += 1
        print(f"power cut {run + 1}: after step {cut_after}: " +
              (f"LOST {lost}: {dict((k, found.get(k)) for k in PROGRESS_KEYS)}" if lost else "kept"), flush=True)
    print(f"power cuts: {counts['runs']}, progress kept: {counts['kept']}, progress lost: {counts['lost']}")
    return 0 if counts["lost"] == 0 else 1


# ---- damaged stores ----

def good_store(binary, data, tmp):
    """A store as a played game leaves it: a clean exit after some values."""
    script = os.path.join(tmp, "seed.mls")
    write(script, "set pref Earning 2150\nset pref Car1 1\nset pref UnlockedLevel 3\nset pref playerName \"Ada\"\n")
    subprocess.run([binary, "--headless", "--data-dir", data, "--script", script], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def live_journal(binary, data, tmp):
    """A store whose last values are only in its journal (the game was killed)."""
    good_store(binary, data, tmp)
    script = os.path.join(tmp, "live.mls")
    write(script, "set pref Earning 9999\nwait 2000000\n")
    p = subprocess.Popen([binary, "--headless", "--data-dir", data, "--script", script],
                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        if os.path.exists(os.path.join(data, "prefs.sqlite-wal")) and \
                os.path.getsize(os.path.join(data, "prefs.sqlite-wal")) > 0:
            break
        time.sleep(0.05)
    time.sleep(0.3)
    p.kill()
    p.wait()


def damage(offset, length, byte=0xFF):
    def make(path):
        with open(path, "r+b") as f:
            f.seek(offset)
            f.write(bytes([byte]) * length)
    return make


def truncate_to(size):
    return lambda path: os.truncate(path, size if size >= 0 else max(0, os.path.getsize(path) + size))


def our_database(version, sql):
    def make(path):
        os.remove(path)
        db = sqlite3.connect(path)
        db.executescript(f"PRAGMA application_id = 1296846930; PRAGMA user_version = {version};" + sql)
        db.close()
    return make


def unix_socket(path):
    s = socket.socket(socket.AF_UNIX)
    s.bind(path)
    s.close()


def damaged_cases():
    """(name, base, how) where base is 'none', 'good' or 'journal' and how damages the folder."""
    P = "prefs.sqlite"
    on = lambda name, f: (lambda d: f(os.path.join(d, name)))  # noqa: E731
    def remove_then(name, f):
        def make(d):
            path = os.path.join(d, name)
            if os.path.isdir(path):
                shutil.rmtree(path)
            elif os.path.lexists(path):
                os.remove(path)
            f(path)
        return make
    return [
        ("garbage bytes", "none", on(P, lambda p: write(p, "\x5a" * 5000))),
        ("a text file", "none", on(P, lambda p: write(p, "Earning=2000\n"))),
        ("empty file", "none", on(P, lambda p: write(p, ""))),
        ("one byte", "none", on(P, lambda p: write(p, "S"))),
        ("header only (100 bytes)", "good", on(P, truncate_to(100))),
        ("truncated to 60 bytes", "good", on(P, truncate_to(60))),
        ("truncated by one page", "good", on(P, truncate_to(-4096))),
        ("truncated by one byte", "good", on(P, truncate_to(-1))),
        ("magic string damaged", "good", on(P, damage(0, 4, 0x00))),
        ("page size field damaged", "good", on(P, damage(16, 2, 0x03))),
        ("page count field damaged", "good", on(P, damage(28, 4))),
        ("schema cookie damaged", "good", on(P, damage(40, 4))),
        ("second page overwritten", "good", on(P, damage(4096 + 8, 4088))),
        ("table page zeroed", "good", on(P, damage(4096, 4096, 0x00))),
        ("all zeros", "good", on(P, lambda p: write(p, "\0" * os.path.getsize(p)))),
        ("another program's database", "none",
         on(P, lambda p: sqlite3.connect(p).executescript("CREATE TABLE t(x); INSERT INTO t VALUES(1);"))),
        ("a later schema of ours", "good", on(P, our_database(2, "CREATE TABLE prefs(a, b, c, d);"))),
        ("our id, other columns", "good", on(P, our_database(1, "CREATE TABLE prefs(name, number);"))),
        ("our id, no table", "good", on(P, our_database(1, "CREATE TABLE other(x);"))),
        ("our id, creation stopped", "none", on(P, lambda p: our_database(0, "")(write(p, "") or p))),
        ("journal of garbage", "journal", on(P + "-wal", lambda p: write(p, "\x11" * 9000))),
        ("journal truncated to half", "journal", on(P + "-wal", truncate_to(-2000))),
        ("journal with a damaged frame", "journal", on(P + "-wal", damage(32 + 24 + 100, 64))),
        ("index file of garbage", "journal", on(P + "-shm", lambda p: write(p, "\x22" * 32768))),
        ("journal alone", "journal", on(P, os.remove)),
        ("journal beside an empty store", "journal", on(P, lambda p: write(p, ""))),
        ("a pipe as the store", "none", on(P, lambda p: os.mkfifo(p))),
        ("a pipe as the journal", "good", remove_then(P + "-wal", os.mkfifo)),
        ("a folder as the store", "none", on(P, os.mkdir)),
        ("a socket as the store", "none", on(P, unix_socket)),
        ("a link to /dev/zero", "none", on(P, lambda p: os.symlink("/dev/zero", p))),
        ("a link to nothing", "none", on(P, lambda p: os.symlink("/no/such/file", p))),
        ("a read-only store file", "good", on(P, lambda p: os.chmod(p, 0o444))),
    ]


def run_damaged(args, tmp):
    rows, outcomes = [], {}
    for name, base, make in damaged_cases():
        data = os.path.join(tmp, "damaged")
        shutil.rmtree(data, ignore_errors=True)
        os.makedirs(data)
        if base == "good":
            good_store(args.binary, data, tmp)
        elif base == "journal":
            live_journal(args.binary, data, tmp)
        make(data)
        started = time.monotonic()
        try:
            found, warnings = read_back(args.binary, data, tmp)
            hung = False
        except subprocess.TimeoutExpired:
            found, warnings, hung = {}, [], True
        took = time.monotonic() - started
        kept = sorted(f for f in os.listdir(data) if ".corrupt-" in f)
        second = [] if hung else read_back(args.binary, data, tmp)[1]
        # What the game did: opened it, kept it aside and started anew (the next start is then
        # clean), or refused what is no file at all (and says so again at each start).
        if hung:
            outcome = "HUNG"
        elif kept:
            outcome = "kept aside" if len(warnings) == 1 and not second else "kept aside, but warned again"
        elif warnings:
            outcome = "refused" if len(warnings) == 1 and len(second) <= 1 else "warned more than once"
        else:
            outcome = "opened"
        ok = outcome in ("opened", "kept aside", "refused")
        outcomes[outcome] = outcomes.get(outcome, 0) + 1
        rows.append(ok)
        print(f"{'ok  ' if ok else 'FAIL'} {name}: {outcome} in {took:.1f} s; "
              f"{warnings[0][9:] if warnings else 'no warning'}; kept {kept or 'nothing'}; "
              f"Earning {found.get('Earning', '-')}", flush=True)
    print(f"damaged stores: {len(rows)}, handled: {sum(rows)}, failed: {len(rows) - sum(rows)}; " +
          ", ".join(f"{k}: {v}" for k, v in sorted(outcomes.items())))
    return 0 if all(rows) else 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("what", choices=["kill", "powercut", "damaged"])
    parser.add_argument("binary")
    parser.add_argument("--runs", type=int, default=None)
    parser.add_argument("--seed", type=int, default=None)
    args = parser.parse_args()
    args.binary = os.path.abspath(args.binary)
    if args.runs is None:
        args.runs = {"kill": 500, "powercut": 20}.get(args.what, 0)
    random.seed(args.seed)
    with tempfile.TemporaryDirectory(prefix="mudlark-durability-") as tmp:
        write(os.path.join(tmp, "road.mls"), ROAD)
        run = {"kill": run_kill, "powercut": run_powercut, "damaged": run_damaged}[args.what]
        return run(args, tmp)


if __name__ == "__main__":
    sys.exit(main())
