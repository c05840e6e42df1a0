"""What the end-to-end tests share: a check that prints its verdict and keeps the failures,
and the environment of a run without a display or a sound device."""

import os
import subprocess
import sys

FAILURES = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        FAILURES.append(what)
    return condition


def bare_env(runtime):
    """No display of any kind, the dummy sound driver, and runtime for the folders the game
    makes (never the home of whoever runs the tests)."""
    env = dict(os.environ)
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"):
        env.pop(name, None)
    env["XDG_RUNTIME_DIR"] = runtime
    env["XDG_DATA_HOME"] = os.path.join(runtime, "data")
    env["SDL_AUDIODRIVER"] = "dummy"
    return env


def finish():
    """The verdict of every check made: status 1 when any failed."""
    if FAILURES:
        print("%d check(s) failed" % len(FAILURES))
        sys.exit(1)
    print("all checks passed")


def stop(process):
    """Ends a program the test started, if it still runs."""
    if process is not None and process.poll() is None:
        process.kill()
        process.wait()


def keep_pictures(folder, path, names):
    """The named screenshots (path(name) gives each one's file) as PNG files in folder, for
    a person to look at; nothing when no folder was asked for."""
    if not folder:
        return
    os.makedirs(folder, exist_ok=True)
    for name in names:
        subprocess.run(["convert", path(name), os.path.join(folder, name + ".png")], check=False)
