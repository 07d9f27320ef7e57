#!/usr/bin/python3
"""The examples the docs give, tried on the program as a reader would.

Usage: docs_test.py PROGRAM REPOSITORY

The recording shown in docs/RECORDINGS.md is played with --timedemo: it
must replay to the pictures and score its own end line gives, with
status 0, and the table of best scores shown in the same page must read
back with --scores as it stands.  And every file, folder and preset that
the README and the docs name is there: a file moved or renamed takes its
mentions with it.
"""

import glob
import json
import os
import re
import subprocess
import sys
import tempfile


def blocks(text):
    """The indented blocks of a Markdown page, each as its lines."""
    found, current = [], []
    for line in text.split("\n"):
        if line.startswith("    "):
            current.append(line[4:])
        elif current and line.strip() == "":
            current.append("")
        elif current:
            found.append(current)
            current = []
    if current:
        found.append(current)
    return found


def block_starting(text, first):
    for b in blocks(text):
        while b and b[-1] == "":
            b.pop()
        if b and b[0] == first:
            return b
    sys.exit(f"no example starting with {first!r}")


def named(repository):
    """What the README and the docs name that must be there: files and
    folders of the repository in backquotes or links, and presets."""
    top = {e for e in os.listdir(repository) if not e.startswith("build")}
    placeholders = {"NAME", "TARGET", "ARCH", "FILE", "N"}
    presets = set()
    with open(os.path.join(repository, "CMakePresets.json"), encoding="utf-8") as f:
        for kind, entries in json.load(f).items():
            if kind.endswith("Presets"):
                presets.update(e["name"] for e in entries)
    problems = []
    pages = [os.path.join(repository, "README.md")]
    pages += sorted(glob.glob(os.path.join(repository, "docs", "*.md")))
    for page in pages:
        here = os.path.dirname(page)
        name = os.path.relpath(page, repository)
        with open(page, encoding="utf-8") as f:
            text = f.read()
        for path in re.findall(r"`([\w.-]+(?:/[\w.-]+)+/?)`", text):
            parts = path.split("/")
            if any(p.split(".")[0] in placeholders for p in parts):
                continue
            if parts[0] in top and not os.path.exists(os.path.join(repository, path)):
                problems.append(f"{name} names {path}, which is not there")
        for link in re.findall(r"\]\(([^)#:\s]+)(?:#[^)]*)?\)", text):
            if not os.path.exists(os.path.join(here, link)):
                problems.append(f"{name} links to {link}, which is not there")
        for preset in re.findall(r"--preset[ =]([\w-]+)", text):
            if preset not in presets and not preset.isupper():
                problems.append(f"{name} names the preset {preset}, which is not there")
    return problems


def main():
    program, repository = sys.argv[1], sys.argv[2]
    with open(os.path.join(repository, "docs", "RECORDINGS.md"), encoding="utf-8") as f:
        page = f.read()
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy",
                   HOME=folder, XDG_DATA_HOME=os.path.join(folder, "data"),
                   XDG_CONFIG_HOME=os.path.join(folder, "config"))

        recording = block_starting(page, "blobmaze recording 1")
        end = re.fullmatch(r"end (\d+) (\d+)", recording[-1])
        if not end:
            sys.exit("the example recording has no end line")
        path = os.path.join(folder, "example.rec")
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(recording) + "\n")
        run = subprocess.run([program, "--timedemo", path], cwd=repository, env=env,
                             capture_output=True, text=True, timeout=60)
        said = re.search(r"(\d+) frames in .* final score (\d+)", run.stdout)
        if run.returncode != 0 or not said or said.groups() != end.groups():
            failures.append(f"the example recording: status {run.returncode}, "
                            f"said {run.stdout.strip()!r} {run.stderr.strip()!r}, "
                            f"its end line {recording[-1]!r}")

        table = block_starting(page, "blobmaze scores 1")
        keep = os.path.join(folder, "data", "blobmaze")
        os.makedirs(keep)
        with open(os.path.join(keep, "scores"), "w", encoding="utf-8") as f:
            f.write("\n".join(table) + "\n")
        run = subprocess.run([program, "--scores"], cwd=repository, env=env,
                             capture_output=True, text=True, timeout=60)
        rows = [l.split() for l in table[1:] if l.strip()]
        shown = [tuple(w for w in m if w) for m in
                 re.findall(r"^\s*\d+\s+(\d+)\s+(\S+)(?:\s+(\S+))?$", run.stdout, re.M)]
        if run.returncode != 0 or run.stderr or shown != [tuple(r) for r in rows]:
            failures.append(f"the example table: status {run.returncode}, "
                            f"said {run.stdout.strip()!r} {run.stderr.strip()!r}")

    failures += named(repository)
    for f in failures:
        print("FAIL:", f)
    print(f"{len(failures)} failed" if failures else "the examples replay, and what the docs name is there")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
