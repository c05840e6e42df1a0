"""A private X display for driving the game's window: Xvfb, the openbox window manager,
xdotool for input and ImageMagick's import for screenshots (read back as PPM)."""

import ctypes
import ctypes.util
import os
import select
import shutil
import subprocess
import tempfile
import time

# How long a wait for something the window shows may take. The tests run beside others on
# machines with two cores, where a window may not get the processor for seconds at a time:
# a wait ends as soon as what it waits for is seen, so a long one costs nothing when all goes
# well.
DEADLINE = 60


def wait_for(predicate, seconds=DEADLINE, step=0.2):
    """Whether the predicate came true within the seconds, asked every step seconds."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        if predicate():
            return True
        time.sleep(step)
    return predicate()


class Image:
    """An RGB picture read from a binary PPM (P6, 8 bits per channel)."""

    def __init__(self, path):
        with open(path, "rb") as f:
            data = f.read()
        fields = []
        pos = 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                while data[pos:pos + 1] not in (b"\n", b""):
                    pos += 1
                continue
            start = pos
            while not data[pos:pos + 1].isspace():
                pos += 1
            fields.append(data[start:pos])
        if fields[0] != b"P6" or int(fields[3]) != 255:
            raise ValueError("not an 8-bit binary PPM: " + path)
        self.width = int(fields[1])
        self.height = int(fields[2])
        self.pixels = data[pos + 1:pos + 1 + self.width * self.height * 3]
        if len(self.pixels) != self.width * self.height * 3:
            raise ValueError("short PPM: " + path)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return self.pixels[i], self.pixels[i + 1], self.pixels[i + 2]

    def region(self, box):
        """(x0, y0, x1, y1) clipped to the picture, right and bottom exclusive."""
        x0, y0, x1, y1 = box
        return (max(0, x0), max(0, y0), min(self.width, x1), min(self.height, y1))

    def lit_pixels(self, box, threshold=24):
        """How many pixels of the box are brighter than near-black."""
        x0, y0, x1, y1 = self.region(box)
        count = 0
        for y in range(y0, y1):
            row = self.pixels[(y * self.width + x0) * 3:(y * self.width + x1) * 3]
            for i in range(0, len(row), 3):
                if row[i] > threshold or row[i + 1] > threshold or row[i + 2] > threshold:
                    count += 1
        return count

    def differing_pixels(self, other, box):
        x0, y0, x1, y1 = self.region(box)
        count = 0
        for y in range(y0, y1):
            a = self.pixels[(y * self.width + x0) * 3:(y * self.width + x1) * 3]
            b = other.pixels[(y * other.width + x0) * 3:(y * other.width + x1) * 3]
            if a == b:
                continue
            for i in range(0, len(a), 3):
                if a[i:i + 3] != b[i:i + 3]:
                    count += 1
        return count


def start_xvfb(width, height):
    """An Xvfb on a display number it claims itself (-displayfd): picking a free-looking number
    here raced with the other tests starting at the same time, and a server that lost the race
    left this session probing, and then driving, another test's display. Returns (process,
    number), or (None, None) when the server did not start within 30 s."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (width, height),
         "-nolisten", "tcp", "-noreset"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(write_end,))
    os.close(write_end)
    text = b""
    deadline = time.time() + 30
    try:
        while not text.endswith(b"\n") and time.time() < deadline:
            ready, _, _ = select.select([read_end], [], [], max(0.0, deadline - time.time()))
            if not ready:
                break
            chunk = os.read(read_end, 16)
            if not chunk:
                break  # the server ended before it said its number
            text += chunk
    finally:
        os.close(read_end)
    if not text.strip().isdigit():
        if xvfb.poll() is None:
            xvfb.kill()
        xvfb.wait()
        return None, None
    return xvfb, int(text)


class XSession:
    def __init__(self, width=1280, height=1024):
        self.folder = tempfile.mkdtemp(prefix="zanbit-e2e-")
        self.runtime = os.path.join(self.folder, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.processes = []
        self.number = None
        for _ in range(5):
            xvfb, number = start_xvfb(width, height)
            if xvfb is None:
                continue
            if self._wait_for_display(number, xvfb):
                self.number = number
                self.processes.append(xvfb)
                break
            xvfb.kill()
            xvfb.wait()
        if self.number is None:
            raise RuntimeError("Xvfb did not start")
        self.env = dict(os.environ)
        self.env.update({
            "DISPLAY": ":%d" % self.number,
            "XDG_RUNTIME_DIR": self.runtime,  # the game's single-instance lock lives here
            # The game's folder is <XDG_DATA_HOME>/zanbit: the one prepare_game_folder fills.
            "XDG_DATA_HOME": os.path.join(self.folder, "data"),
            "SDL_AUDIODRIVER": "dummy",
            "QT_QPA_PLATFORM": "xcb",
        })
        self.env.pop("WAYLAND_DISPLAY", None)
        wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(wm)
        deadline = time.time() + 30
        while time.time() < deadline:
            probe = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"],
                                   env=self.env, capture_output=True, text=True)
            if "window id" in probe.stdout:
                break
            time.sleep(0.1)
        else:
            raise RuntimeError("openbox did not start")

    @staticmethod
    def _wait_for_display(number, process):
        deadline = time.time() + 30
        while time.time() < deadline:
            if process.poll() is not None:
                return False
            probe = subprocess.run(["xdpyinfo", "-display", ":%d" % number],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if probe.returncode == 0:
                return True
            time.sleep(0.1)
        return False

    def xdotool(self, *args, timeout=20):
        result = subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env,
                                capture_output=True, text=True, timeout=timeout)
        return result.stdout.strip()

    # The game's window, running or paused ("Zanbit - 一時停止").
    GAME_TITLE = "^Zanbit( - .*)?$"

    def find_window(self, name=GAME_TITLE, timeout=DEADLINE):
        """The id of the visible window with this title; waits for it."""
        out = self.xdotool("search", "--sync", "--onlyvisible", "--name", name, timeout=timeout)
        ids = out.split()
        return ids[0] if ids else None

    def visible_windows(self, name=GAME_TITLE):
        out = self.xdotool("search", "--onlyvisible", "--name", name)
        return out.split()

    def windows_of(self, pid):
        """The visible windows of a process: its main window, and its open menu, dialog or
        message box, each a window of its own."""
        return self.xdotool("search", "--onlyvisible", "--pid", pid).split()

    def is_popup(self, window):
        """Whether the window is a pop-up (a menu): one that bypasses the window manager."""
        out = subprocess.run(["xwininfo", "-id", str(window)], env=self.env, capture_output=True,
                             text=True, timeout=20).stdout
        return "Override Redirect State: yes" in out

    def activate(self, window):
        """Brings the window to the front with the keyboard's focus; whether it got it."""
        self.xdotool("windowactivate", "--sync", window, timeout=DEADLINE)
        return wait_for(lambda: self.xdotool("getactivewindow") == window, 10)

    def request_close(self, window):
        """Asks the window manager to close the window (_NET_CLOSE_WINDOW to the root window),
        as a click on its close button does: the program gets the same close request as from
        Alt+F4, and no key can reach another window. The xdotool of the distribution has no
        such command (its windowclose destroys the window under its program), so the request
        is sent through libX11."""
        x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype = ctypes.c_ulong
        x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        display = x11.XOpenDisplay(self.env["DISPLAY"].encode())
        if not display:
            return False

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                        ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                        ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

        class Event(ctypes.Union):
            _fields_ = [("message", ClientMessage), ("pad", ctypes.c_long * 24)]

        event = Event()
        event.message.type = 33  # ClientMessage
        event.message.window = int(window)
        event.message.message_type = x11.XInternAtom(display, b"_NET_CLOSE_WINDOW", 0)
        event.message.format = 32
        event.message.data[0] = 0  # CurrentTime
        event.message.data[1] = 2  # from a pager or a tool, not the program itself
        root = x11.XDefaultRootWindow(display)
        redirect = (1 << 20) | (1 << 19)  # SubstructureRedirectMask | SubstructureNotifyMask
        sent = x11.XSendEvent(display, root, 0, redirect, ctypes.byref(event)) != 0
        x11.XFlush(display)
        x11.XCloseDisplay(display)
        return sent

    def close_game(self, window, process, seconds=DEADLINE):
        """Closes the game's window as a player does, Alt+F4 on the active window, and returns
        the program's exit status (None when it still runs after the seconds). A starved
        window manager may miss the keys, so while the program runs the window manager is
        asked again every ten seconds to close that very window."""
        deadline = time.time() + seconds
        if self.activate(window):
            self.xdotool("key", "alt+F4")
        else:
            self.request_close(window)
        while True:
            try:
                return process.wait(max(0.1, min(10.0, deadline - time.time())))
            except subprocess.TimeoutExpired:
                pass
            if time.time() >= deadline:
                return None
            print("     the game still runs: its window is asked to close again", flush=True)
            self.request_close(window)

    def window_name(self, window):
        return self.xdotool("getwindowname", window)

    def screenshot(self, window, path):
        subprocess.run(["import", "-window", window, "-depth", "8", "ppm:" + path], env=self.env,
                       check=True, timeout=20, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        return Image(path)

    def shoot_until(self, window, path, seen, seconds=DEADLINE, step=0.3):
        """Screenshots of the window until one is seen(image); returns the last one and
        whether it was."""
        deadline = time.time() + seconds
        while True:
            image = self.screenshot(window, path)
            if seen(image):
                return image, True
            if time.time() >= deadline:
                return image, False
            time.sleep(step)

    def choose(self, window, pid, menu_key, item_key, chosen, seconds=DEADLINE):
        """A menu command from the keyboard: menu_key (e.g. alt+m) opens the window's menu,
        item_key chooses the command, chosen() tells that it took effect. A starved window
        reads its keys late, or may miss a key sent before it had the focus: a key is sent
        again only when its effect has not shown for ten seconds, and whether the menu is open
        is read from the screen (see menu_open)."""
        deadline = time.time() + seconds
        while not chosen():
            if time.time() >= deadline:
                return False
            if self.menu_open(window, pid):
                self.xdotool("key", item_key)
                wait_for(lambda: chosen() or not self.menu_open(window, pid), 10)
            else:
                self.activate(window)
                self.xdotool("key", menu_key)
                wait_for(lambda: chosen() or self.menu_open(window, pid), 10)
        return True

    def menu_open(self, window, pid):
        """Whether a menu of the window's program is open: its pop-up is a window of the
        program's own that the window manager leaves alone, unlike a dialog."""
        return any(self.is_popup(w) for w in self.windows_of(pid) if w != window)

    def geometry(self, window):
        out = self.xdotool("getwindowgeometry", "--shell", window)
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


def prepare_game_folder(session, resources, settings=None):
    """The game's own folder (<XDG_DATA_HOME>/zanbit of the session) with its data files;
    settings replaces lines of Zanbit.ini."""
    folder = os.path.join(session.env["XDG_DATA_HOME"], "zanbit")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    shutil.copy(os.path.join(resources, "Enemy.dat"), folder)
    with open(os.path.join(resources, "Zanbit.ini"), "rb") as f:
        lines = f.read().split(b"\n")
    for line_number, value in (settings or {}).items():
        lines[line_number - 1] = str(value).encode()
    with open(os.path.join(folder, "Zanbit.ini"), "wb") as f:
        f.write(b"\n".join(lines))
    return folder
