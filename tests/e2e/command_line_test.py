"""The game's and the headless driver's command lines, run on the built programs without a
display: each case's exit status, standard output and standard error. A case that starts the
game gets as far as looking for the display, which is then the one line on standard error."""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import bare_env, check, finish  # noqa: E402

GAME_OPTIONS = ("-h, --help", "-v, --version", "--fullscreen", "--windowed")


# A replay the game plays (the golden match's).
REPLAY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sim", "replays",
                      "match.zrp")


def usage_listed(text):
    return text.startswith("Usage: ") and all(option in text for option in GAME_OPTIONS)


def refused_with(reason):
    """Standard error of a refusal: the reason on the first line, then the options."""
    def test(text):
        first, _, rest = text.partition("\n")
        return first == "zanbit: " + reason and usage_listed(rest)
    return test


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--game", required=True)
    parser.add_argument("--sim", required=True)
    parser.add_argument("--version", required=True, help="project()'s VERSION")
    parser.add_argument("--man", required=True, help="the built manual page zanbit.6")
    args = parser.parse_args()

    version_line = "zanbit %s\n" % args.version
    no_display = "zanbit: no display could be opened: no X display (DISPLAY is not set)\n"
    nothing = "".__eq__
    # (program, arguments, status, standard output, standard error)
    cases = [
        (args.game, ["--help"], 0, usage_listed, nothing),
        (args.game, ["-h"], 0, usage_listed, nothing),
        (args.game, ["--version"], 0, version_line.__eq__, nothing),
        (args.game, ["-v"], 0, version_line.__eq__, nothing),
        (args.game, ["-version"], 0, version_line.__eq__, nothing),
        (args.game, ["--bogus"], 2, nothing, refused_with("Unknown option 'bogus'.")),
        (args.game, ["-x"], 2, nothing, refused_with("Unknown option 'x'.")),
        # A bad option is refused even beside one that would answer at once.
        (args.game, ["--version", "--bogus"], 2, nothing,
         refused_with("Unknown option 'bogus'.")),
        # One replay (.zrp) that is there; any other file, or two, is refused.
        (args.game, ["match.zrp"], 2, nothing, refused_with("'match.zrp': no such replay.")),
        (args.game, ["notes.txt"], 2, nothing,
         refused_with("'notes.txt': the game opens only a replay (.zrp) given on the command "
                      "line.")),
        (args.game, ["--", "--help"], 2, nothing,
         refused_with("'--help': the game opens only a replay (.zrp) given on the command "
                      "line.")),
        (args.game, ["mine.zrp", "mine.zrp"], 2, nothing,
         refused_with("one replay at a time, not 2 files.")),
        (args.game, ["mine.zrp"], 1, nothing, no_display.__eq__),
        (args.game, ["--fullscreen", "--windowed"], 2, nothing,
         refused_with("--fullscreen or --windowed, not both.")),
        (args.game, ["-platform"], 2, nothing,
         refused_with("Missing value after '-platform'.")),
        # Taken: the game goes on to the display, which is not there.
        (args.game, ["--fullscreen"], 1, nothing, no_display.__eq__),
        (args.game, ["--windowed"], 1, nothing, no_display.__eq__),
        # Qt's own options reach the display probe and Qt.
        (args.game, ["-display", ":nonexistent", "--windowed"], 1, nothing,
         "zanbit: no display could be opened: the X display :nonexistent\n".__eq__),
        (args.sim, ["--version"], 0, ("zanbit-sim %s\n" % args.version).__eq__, nothing),
        (args.sim, ["-v"], 0, ("zanbit-sim %s\n" % args.version).__eq__, nothing),
    ]
    with tempfile.TemporaryDirectory(prefix="zanbit-command-line-") as top:
        env = bare_env(top)
        help_text = ""
        shutil.copy(REPLAY, os.path.join(top, "mine.zrp"))
        with open(os.path.join(top, "notes.txt"), "w") as f:
            f.write("not a replay\n")
        for program, arguments, status, out_ok, err_ok in cases:
            result = subprocess.run([program] + arguments, cwd=top, env=env,
                                    capture_output=True, text=True, timeout=60)
            name = "%s %s" % (os.path.basename(program), " ".join(arguments))
            check(result.returncode == status,
                  "%s: status %d (got %d)" % (name, status, result.returncode))
            check(out_ok(result.stdout), "%s: standard output (got %r)" % (name, result.stdout))
            check(err_ok(result.stderr), "%s: standard error (got %r)" % (name, result.stderr))
            if arguments == ["--help"]:
                help_text = result.stdout
        # Qt's options are taken but not listed among the game's own.
        check("-platform" not in help_text, "--help lists the game's options only")

    # The manual page names every option the game lists, and the version.
    page = subprocess.run(["man", "-l", "-P", "cat", args.man], capture_output=True,
                          text=True, timeout=60, env=dict(os.environ, MANWIDTH="100"))
    check(page.returncode == 0, "man -l %s reads" % args.man)
    said = page.stdout.replace("\u2010", "-").replace("\u2212", "-")
    for option in GAME_OPTIONS:
        for spelling in option.split(", "):
            check(spelling in said, "the manual page names %s" % spelling)
    check("Zanbit %s" % args.version in said, "the manual page says version %s" % args.version)


if __name__ == "__main__":
    main()
    finish()
