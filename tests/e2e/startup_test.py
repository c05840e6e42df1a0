"""The game's start-up where a device is missing, run on the built program without a real
display: no display at all or one that cannot be opened (one line, status 1), no sound device
(one line, the game plays on), and a second copy (one line, status 0)."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import bare_env, check, finish  # noqa: E402


def run_to_end(game, folder, env):
    result = subprocess.run([game], cwd=folder, env=env, capture_output=True, text=True,
                            timeout=60)
    return result.returncode, result.stderr


def no_display(game, folder, runtime):
    for display, named in ((":nonexistent", "the X display :nonexistent"),
                           (None, "DISPLAY is not set")):
        env = bare_env(runtime)
        if display:
            env["DISPLAY"] = display
        status, said = run_to_end(game, folder, env)
        lines = said.splitlines()
        check(status == 1, "DISPLAY=%s: status 1 (got %s)" % (display, status))
        check(len(lines) == 1 and lines[0].startswith("zanbit: no display could be opened")
              and named in lines[0],
              "DISPLAY=%s: one line naming %s (got %r)" % (display, named, said))


def wait_for_line(path, words, process, seconds):
    deadline = time.time() + seconds
    while time.time() < deadline:
        with open(path) as f:
            text = f.read()
        if words in text:
            return text
        if process.poll() is not None:
            break
        time.sleep(0.1)
    with open(path) as f:
        return f.read()


def silent_and_second_copy(game, folder, runtime):
    env = bare_env(runtime)
    env["QT_QPA_PLATFORM"] = "offscreen"
    env["SDL_AUDIODRIVER"] = "nonexistent"
    log_path = os.path.join(runtime, "first-stderr.txt")
    with open(log_path, "w") as log:
        first = subprocess.Popen([game], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                                 stderr=log)
    try:
        said = wait_for_line(log_path, "the game runs silent", first, 30)
        lines = [line for line in said.splitlines() if "sound device" in line]
        check(len(lines) == 1, "no sound device: said once (got %r)" % said)
        check(bool(lines) and "nonexistent" in lines[0] and "runs silent" in lines[0],
              "no sound device: the line says why and that the game runs silent")
        # It plays on: the window's frame ticks, nothing ends the program.
        time.sleep(1.0)
        check(first.poll() is None, "no sound device: the game is still running")

        env_second = dict(env)
        env_second["SDL_AUDIODRIVER"] = "dummy"
        status, said = run_to_end(game, folder, env_second)
        check(status == 0, "second copy: status 0 (got %s)" % status)
        check(said == "zanbit: the game is already running; its window was brought to the "
              "front\n", "second copy: one line says where the game is (got %r)" % said)
        check(first.poll() is None, "second copy: the first one runs on")
    finally:
        if first.poll() is None:
            first.terminate()
            try:
                first.wait(10)
            except subprocess.TimeoutExpired:
                first.kill()
                first.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--game", required=True)
    parser.add_argument("--res", required=True, help="the build's folder of generated files")
    args = parser.parse_args()
    top = tempfile.mkdtemp(prefix="zanbit-startup-")
    try:
        runtime = os.path.join(top, "runtime")
        os.mkdir(runtime, 0o700)
        folder = os.path.join(top, "game")
        os.mkdir(folder)
        for name in ("Enemy.dat", "Zanbit.ini"):
            shutil.copy(os.path.join(args.res, name), folder)
        no_display(args.game, folder, runtime)
        silent_and_second_copy(args.game, folder, runtime)
    finally:
        shutil.rmtree(top, ignore_errors=True)


if __name__ == "__main__":
    main()
    finish()
