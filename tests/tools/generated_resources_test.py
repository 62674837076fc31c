#!/usr/bin/env python3
"""Reruns every content generator (tools/make_*.py), each into an empty folder of its own, and
fails when a file it writes differs from the committed one under resources/ (or has no committed
counterpart), naming each such file; also when a generator fails or writes nothing there.

    tests/tools/generated_resources_test.py [REPO]"""
import os
import subprocess
import sys
import tempfile


def first_difference(a, b):
    """The first line (1-based) where two byte strings differ."""
    la, lb = a.split(b"\n"), b.split(b"\n")
    for i, (x, y) in enumerate(zip(la, lb)):
        if x != y:
            return i + 1
    return min(len(la), len(lb)) + 1


def main():
    repo = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
    tools = os.path.join(repo, "tools")
    resources = os.path.join(repo, "resources")
    generators = sorted(f for f in os.listdir(tools) if f.startswith("make_") and f.endswith(".py"))
    if not generators:
        print(f"no generators (make_*.py) in {tools}")
        return 1
    problems = []
    with tempfile.TemporaryDirectory(prefix="qf-generated-") as tmp:
        runs = {}
        for g in generators:
            out = os.path.join(tmp, g[:-3])
            os.makedirs(out)
            # -B: no byte code left in the source tree.
            env = dict(os.environ, QF_RESOURCES_OUT=out)
            runs[g] = (out, subprocess.Popen([sys.executable, "-B", os.path.join(tools, g)], cwd=tools, env=env,
                                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE))
        checked = 0
        for g, (out, proc) in runs.items():
            _, err = proc.communicate()
            if proc.returncode:
                problems.append(f"{g} failed (exit {proc.returncode}):\n{err.decode(errors='replace')}")
                continue
            written = 0
            for folder, _, files in os.walk(out):
                for name in sorted(files):
                    path = os.path.join(folder, name)
                    rel = os.path.relpath(path, out)
                    written += 1
                    committed = os.path.join(resources, rel)
                    if not os.path.isfile(committed):
                        problems.append(f"{rel}: written by {g}, not committed under resources/")
                        continue
                    with open(path, "rb") as f:
                        new = f.read()
                    with open(committed, "rb") as f:
                        old = f.read()
                    if new != old:
                        problems.append(f"{rel}: {g} writes it differently from the committed file "
                                        f"(first at line {first_difference(new, old)})")
            if not written:
                problems.append(f"{g} wrote nothing under QF_RESOURCES_OUT")
            checked += written
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} generated file(s) or generator(s) out of step with resources/: "
              "run the generators again and commit what they write")
        return 1
    print(f"{len(generators)} generators wrote {checked} files, each the same as the committed one")
    return 0


if __name__ == "__main__":
    sys.exit(main())
