"""The game as a player installs it: `cmake --install` into a fresh prefix, the desktop entry
and the AppStream description checked by their validators, one name and one version in all
the installed files, and the installed game started from the root folder with no folder of
its own yet, on a private X display, its window named as its desktop entry; a replay (.zrp)
is of the game's own type, by its name and by its first bytes, and opening it as a file manager
does (gio open) starts the game in its playback."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from checks import check, finish, stop  # noqa: E402
from xsession import XSession  # noqa: E402

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
APP_ID = "zanbit"
REPLAY_TYPE = "application/x-zanbit-replay"
# A replay the game plays (the golden match's, of format 1).
REPLAY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "sim", "replays",
                      "match.zrp")
# The one note AppStream's validator has on the plain name, which claims no web domain the
# project does not hold: it is expected, and kept as a note; anything else fails.
NOT_RDNS = "cid-desktopapp-is-not-rdns"


def run(command):
    result = subprocess.run(command, capture_output=True, text=True, timeout=120)
    return result.returncode, (result.stdout + result.stderr).strip()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", required=True, help="the configured and built tree")
    parser.add_argument("--keep", help="copy the screenshot of the installed game here")
    args = parser.parse_args()

    prefix = tempfile.mkdtemp(prefix="zanbit-prefix-")
    status, said = run(["cmake", "--install", args.build, "--prefix", prefix])
    if not check(status == 0, "cmake --install into a fresh prefix"):
        print(said)
        return
    game = os.path.join(prefix, "games", "zanbit")
    check(os.access(game, os.X_OK), "the game is in games/")
    applications = os.path.join(prefix, "share", "applications")
    check(os.listdir(applications) == [APP_ID + ".desktop"],
          "one desktop entry in share/applications, %s.desktop (got %s)"
          % (APP_ID, os.listdir(applications)))
    entry = os.path.join(applications, APP_ID + ".desktop")
    status, said = run(["desktop-file-validate", entry])
    check(status == 0 and not said, "desktop-file-validate: %s" % (said or "no remark"))
    with open(entry, encoding="utf-8") as f:
        lines = f.read().splitlines()
    for key in ("Icon", "StartupWMClass"):
        check("%s=%s" % (key, APP_ID) in lines, "the desktop entry's %s is %s" % (key, APP_ID))
    check("Exec=%s %%f" % APP_ID in lines, "the desktop entry runs %s with a file" % APP_ID)
    check("MimeType=%s;" % REPLAY_TYPE in lines, "the desktop entry opens %s" % REPLAY_TYPE)
    mime = os.path.join(prefix, "share", "mime")
    check(os.listdir(os.path.join(mime, "packages")) == [APP_ID + ".xml"],
          "the replays' type in share/mime/packages/%s.xml" % APP_ID)
    # What Debian's triggers do for the package, by hand for the prefix.
    status, said = run(["update-mime-database", mime])
    check(status == 0, "update-mime-database takes it (%s)" % said)
    status, said = run(["update-desktop-database", applications])
    check(status == 0, "update-desktop-database takes the entry (%s)" % said)
    metainfo = os.path.join(prefix, "share", "metainfo")
    check(os.listdir(metainfo) == [APP_ID + ".metainfo.xml"],
          "one AppStream description, %s.metainfo.xml (got %s)" % (APP_ID, os.listdir(metainfo)))
    description = os.path.join(metainfo, APP_ID + ".metainfo.xml")
    status, said = run(["appstreamcli", "validate", "--pedantic", "--no-net",
                        "--override=%s=info" % NOT_RDNS, description])
    remarks = [line for line in said.splitlines() if re.match(r"^[EWIP]: ", line)]
    check(status == 0 and all(NOT_RDNS in line for line in remarks),
          "appstreamcli validate --pedantic --no-net: no remark but the plain name's (got %r)"
          % said)
    with open(description, encoding="utf-8") as f:
        xml = f.read()
    check("<id>%s</id>" % APP_ID in xml, "the AppStream id is %s" % APP_ID)
    check('<launchable type="desktop-id">%s.desktop</launchable>' % APP_ID in xml,
          "the AppStream description launches %s.desktop" % APP_ID)
    check("http" not in xml, "the AppStream description points to no web address")
    # One version: the program's, the description's newest release and the manual page's.
    status, said = run([game, "--version"])
    shown = re.fullmatch(r"zanbit (\S+)", said)
    check(status == 0 and shown is not None, "zanbit --version (got %r)" % said)
    version = shown.group(1) if shown else "?"
    releases = re.findall(r'<release version="([^"]+)"', xml)
    check(releases[:1] == [version], "the newest release is %s (got %s)" % (version, releases))
    for size in ICON_SIZES:
        path = os.path.join(prefix, "share", "icons", "hicolor", "%dx%d" % (size, size), "apps",
                            "zanbit.png")
        status, said = run(["identify", "-format", "%m %wx%h", path])
        check(status == 0 and said == "PNG %dx%d" % (size, size), "icon %dx%d (%s)" % (size, size, said))
    status, said = run(["man", "-l", "-P", "cat", os.path.join(prefix, "share", "man", "man6",
                                                              "zanbit.6.gz")])
    check(status == 0 and "zanbit - versus shooting game" in said, "the manual page reads")
    check("Zanbit %s" % version in said, "the manual page says version %s" % version)
    # The window loads none of FFmpeg's libraries: a video is made by the game's exporter,
    # installed where the window looks for it from games/ (libexec/zanbit), and it runs there.
    status, said = run(["readelf", "-d", game])
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[([^\]]+)\]", said)
    ffmpeg = [name for name in needed if re.match(r"lib(av|sw)[a-z]+\.so", name)]
    check(status == 0 and needed and not ffmpeg,
          "the game needs no FFmpeg library (got %s)" % (ffmpeg if needed else said))
    exporter = os.path.join(prefix, "libexec", "zanbit", "zanbit-export-video")
    check(os.access(exporter, os.X_OK), "the video exporter is in libexec/zanbit/")
    status, said = run([exporter, os.path.join(prefix, "missing.zrp"),
                        os.path.join(prefix, "missing.webm")])
    check(status == 2 and "missing.zrp" in said and not os.path.exists(
        os.path.join(prefix, "missing.webm")), "it starts and says why it wrote nothing (got %r)"
          % said)

    session = XSession()
    process = None
    try:
        data = session.env["XDG_DATA_HOME"]
        check(not os.path.exists(data), "no folder of the game's yet")
        process = subprocess.Popen([game], cwd="/", env=session.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        window = session.find_window()
        check(window is not None, "the installed game's window appears")
        if window is None:
            return
        # Docks tie an X window to its desktop entry by the class (StartupWMClass).
        result = subprocess.run(["xprop", "-id", window, "WM_CLASS"], env=session.env,
                                capture_output=True, text=True, timeout=20)
        said = result.stdout.strip()
        check(said == 'WM_CLASS(STRING) = "%s", "%s"' % (APP_ID, APP_ID),
              "the window's WM_CLASS is %s, as its desktop entry (got %r)" % (APP_ID, said))
        # The logo sequence, then the scene: screenshots until it shows.
        x, y, width, height = session.geometry(window)
        lit = session.shoot_until(
            window, os.path.join(session.folder, "installed.ppm"),
            lambda i: i.lit_pixels((0, 40, width, height)) > width * height // 200)[1]
        check(lit, "the title is on the screen (not all black)")
        folder = os.path.join(data, "zanbit")
        check(os.path.isfile(os.path.join(folder, "Enemy.dat")), "its folder got a fresh Enemy.dat")
        check(os.path.isfile(os.path.join(folder, "Zanbit.html")), "and the help page")
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
            subprocess.run(["convert", os.path.join(session.folder, "installed.ppm"),
                            os.path.join(args.keep, "installed.png")], check=False)
        status = session.close_game(window, process)
        check(status == 0, "closing the window ends the game with status 0")
        process = None

        # The desktop as a file manager sees it: the prefix's types and entries first.
        env = dict(session.env)
        env["XDG_DATA_DIRS"] = os.path.join(prefix, "share") + ":/usr/share"
        env["PATH"] = os.path.join(prefix, "games") + ":" + env.get("PATH", "")
        replays = os.path.join(session.folder, "my replays")
        os.makedirs(replays)
        named = os.path.join(replays, "a match.zrp")
        unnamed = os.path.join(replays, "a match.bin")
        shutil.copy(REPLAY, named)
        shutil.copy(REPLAY, unnamed)
        for path, how in ((named, "by its name"), (unnamed, "by its first bytes")):
            said = subprocess.run(["gio", "info", "-a", "standard::content-type", path],
                                  env=env, capture_output=True, text=True, timeout=60).stdout
            found = re.findall(r"standard::content-type: (\S+)", said)
            check(found == [REPLAY_TYPE], "a replay is %s %s (got %s)" % (REPLAY_TYPE, how, found))
        said = subprocess.run(["xdg-mime", "query", "default", REPLAY_TYPE], env=env,
                              capture_output=True, text=True, timeout=60).stdout.strip()
        check(said == APP_ID + ".desktop", "its default program is %s.desktop (got %r)"
              % (APP_ID, said))
        # The game it starts keeps what gio's output goes to: a file, not a pipe to wait on.
        with open(os.path.join(session.folder, "gio-open.txt"), "w+") as said:
            opener = subprocess.run(["gio", "open", named], env=env, stdin=subprocess.DEVNULL,
                                    stdout=said, stderr=said, timeout=60)
            said.seek(0)
            check(opener.returncode == 0, "gio open of the replay (%s)" % said.read().strip())
        window = session.find_window(name="Zanbit - ﾘﾌﾟﾚｲ")
        check(window is not None, "it opens the game in the replay's playback")
        if window is not None:
            session.request_close(window)
            for _ in range(300):
                if not session.visible_windows("Zanbit"):
                    break
                time.sleep(0.1)
            check(not session.visible_windows("Zanbit"), "and closes as its window does")
    finally:
        stop(process)
        session.close()
        subprocess.run(["rm", "-rf", prefix], check=False)


if __name__ == "__main__":
    main()
    finish()
