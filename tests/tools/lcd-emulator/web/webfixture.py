"""The emulator with its web view, the applet on the sample airfields, raw
HTTP and WebSocket clients and a headless Chromium, for the web view's tests.
Everything runs in a private temporary directory and talks to loopback only.
"""

import base64
import os
import re
import shutil
import signal
import ssl
import socket
import struct
import subprocess
import tempfile
import threading
import time
import unittest

from PIL import Image

BIN = os.environ.get("PISTEVO_BIN", "build/release/bin")
SOURCE = os.environ.get("PISTEVO_SOURCE", ".")
AIRFIELDS = os.path.join(SOURCE, "examples", "Airfields.xml")
DEADLINE = 30.0


def wait_for(condition, what, deadline=DEADLINE, step=0.05):
    """Polls `condition` until it returns something true; fails naming `what`."""
    end = time.monotonic() + deadline
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(step)


class Session:
    """A private runtime, config and socket directory, as a user's session."""

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="web-view-test-")
        os.chmod(self.dir, 0o700)
        for sub in ("runtime", "config"):
            os.mkdir(os.path.join(self.dir, sub), 0o700)
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        self.env.update(LCD_EMULATOR_SOCKET=os.path.join(self.dir, "socket"),
                        XDG_RUNTIME_DIR=os.path.join(self.dir, "runtime"),
                        XDG_CONFIG_HOME=os.path.join(self.dir, "config"))

    def close(self):
        shutil.rmtree(self.dir, ignore_errors=True)


class Emulator:
    """lcd-emulator --headless --web ADDRESS:PORT, its URLs read from stderr."""

    def __init__(self, session, web="127.0.0.1:0", extra=(), prefix=()):
        self.session = session
        self.web = web
        self.extra = list(extra)
        self.prefix = list(prefix)  # a program to run the emulator under (valgrind)
        self.process = None
        self.start()

    def start(self):
        self.urls = []
        self.lines = []
        self.process = subprocess.Popen([*self.prefix, os.path.join(BIN, "lcd-emulator"), "--headless", "--web",
                                         self.web, *self.extra], env=self.session.env, stderr=subprocess.PIPE, text=True)
        threading.Thread(target=self._read, args=(self.process,), daemon=True).start()
        wait_for(lambda: self.urls or self.process.poll() is not None, "the emulator's web view URL")
        if not self.urls:
            raise AssertionError("the emulator did not start: " + "".join(self.lines))
        # Every URL is printed before the event loop starts.
        time.sleep(0.2)

    def _read(self, process):
        for line in process.stderr:
            self.lines.append(line)
            m = re.search(r"web view at (\S+)", line)
            if m:
                self.urls.append(m.group(1))

    @property
    def url(self):
        return self.urls[0]

    @property
    def port(self):
        return int(re.match(r"https?://[^/]*:(\d+)/", self.url).group(1))

    @property
    def token(self):
        return re.search(r"token=([0-9a-f]+)", self.url).group(1)

    def base(self):
        return self.url.split("/?")[0]

    def stop(self):
        if self.process and self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            self.process.wait(timeout=DEADLINE)

    def kill(self):
        self.process.kill()
        self.process.wait(timeout=DEADLINE)

    def restart_on_same_port(self):
        self.web = re.sub(r":\d+$", f":{self.port}", self.web)
        self.kill()
        self.start()

    def ctl(self, *args):
        return subprocess.run([os.path.join(BIN, "lcd-emulator"), "ctl", *args], env=self.session.env,
                              capture_output=True, text=True, timeout=DEADLINE)

    def snapshot(self, device):
        """The screen as `ctl snapshot` writes it: RGB bytes, and for mono the
        canvas's colours where it is lit and where not."""
        path = os.path.join(self.session.dir, f"snap-{device}.png")
        result = self.ctl("snapshot", device, path)
        assert result.returncode == 0, result.stderr
        return png_as_canvas_rgb(path, device)


def png_as_canvas_rgb(path, device):
    image = Image.open(path)
    if device == "mono":
        return bytes(b for v in image.convert("L").getdata() for b in ((255,) * 3 if v > 128 else (0,) * 3))
    return image.convert("RGB").tobytes()


class Applet:
    def __init__(self, session):
        self.process = subprocess.Popen([os.path.join(BIN, "pistevo"), "--airfields", AIRFIELDS],
                                        env=session.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait(timeout=DEADLINE)


def rendered_pages(session):
    """Every airfield's pages as `pistevo --render` draws them, in the
    canvas's colours: {"mono": [...], "color": [...]}, airfield order."""
    out = os.path.join(session.dir, "render")
    subprocess.run([os.path.join(BIN, "pistevo"), "--render", out, "--airfields", AIRFIELDS], env=session.env,
                   check=True, capture_output=True, timeout=DEADLINE)
    pages = {"mono": [], "color": []}
    for name in sorted(os.listdir(out)):
        device = "mono" if name.endswith("-mono.png") else "color"
        pages[device].append(png_as_canvas_rgb(os.path.join(out, name), device))
    return pages


# ---- raw HTTP and WebSocket ----

def connect(port, host="127.0.0.1", tls=False):
    """A connection to the web view; with `tls`, over TLS, taking the
    emulator's own certificate unchecked (the tests compare its fingerprint)."""
    s = socket.create_connection((host, port), timeout=DEADLINE)
    if not tls:
        return s
    context = ssl.create_default_context()
    context.check_hostname = False
    context.verify_mode = ssl.CERT_NONE
    return context.wrap_socket(s)


def http_get(port, target, headers=(), host="127.0.0.1", tls=False):
    """Status code and body of one GET."""
    with connect(port, host, tls) as s:
        head = f"GET {target} HTTP/1.1\r\nHost: {host}:{port}\r\n" + "".join(f"{h}\r\n" for h in headers) + "\r\n"
        s.sendall(head.encode())
        data = b""
        while chunk := s.recv(65536):
            data += chunk
    status = int(data.split(b" ", 2)[1])
    return status, data.split(b"\r\n\r\n", 1)[1]


class RawViewer:
    """A WebSocket viewer without a browser: the handshake by hand, then
    frames (the server's are never masked; ours always are)."""

    def __init__(self, port, token=None, origin=None, host="127.0.0.1", tls=False):
        self.sock = connect(port, host, tls)
        origin = origin if origin is not None else f"{'https' if tls else 'http'}://{host}:{port}"
        cookie = f"Cookie: lcd_emulator_token={token}\r\n" if token else ""
        self.sock.sendall((f"GET /ws HTTP/1.1\r\nHost: {host}:{port}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {base64.b64encode(os.urandom(16)).decode()}\r\n"
                           f"Sec-WebSocket-Version: 13\r\nOrigin: {origin}\r\n{cookie}\r\n").encode())
        self.buffer = b""
        while b"\r\n\r\n" not in self.buffer:
            chunk = self.sock.recv(4096)
            if not chunk:
                break
            self.buffer += chunk
        head, _, self.buffer = self.buffer.partition(b"\r\n\r\n")
        self.status = int(head.split(b" ", 2)[1]) if head else 0

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise ConnectionError("closed")
            self.buffer += chunk
        out, self.buffer = self.buffer[:n], self.buffer[n:]
        return out

    def message(self):
        """(opcode, payload) of the next data message; pings are skipped.
        Raises ConnectionError when the server closed."""
        while True:
            b0, b1 = self._read(2)
            length = b1 & 0x7F
            if length == 126:
                length = struct.unpack(">H", self._read(2))[0]
            elif length == 127:
                length = struct.unpack(">Q", self._read(8))[0]
            payload = self._read(length)
            opcode = b0 & 0x0F
            if opcode == 8:
                raise ConnectionError("close frame")
            if opcode in (1, 2):
                return opcode, payload

    def send_text(self, text):
        self.send_frame(1, text.encode())

    def send_frame(self, opcode, payload):
        mask = os.urandom(4)
        n = len(payload)
        head = bytes([0x80 | opcode])
        if n < 126:
            head += bytes([0x80 | n])
        elif n < 65536:
            head += bytes([0x80 | 126]) + struct.pack(">H", n)
        else:
            head += bytes([0x80 | 127]) + struct.pack(">Q", n)
        self.sock.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))

    def close(self):
        self.sock.close()


# ---- the browser ----

def browser_or_skip():
    """A headless Chromium through chromedriver, or the reason there is none."""
    missing = [p for p in ("/usr/bin/chromium", "/usr/bin/chromedriver") if not os.path.exists(p)]
    try:
        from selenium import webdriver  # noqa: F401
    except ImportError:
        missing.append("python3-selenium")
    if missing:
        return None, "no browser to test in: " + ", ".join(missing) + " missing (scripts/setup.sh --tests)"
    from selenium import webdriver
    from selenium.webdriver.chrome.options import Options
    from selenium.webdriver.chrome.service import Service
    options = Options()
    options.binary_location = "/usr/bin/chromium"
    for arg in ("--headless=new", "--window-size=1400,900", "--disable-gpu", "--no-first-run",
                "--disable-background-networking", "--disable-dev-shm-usage"):
        options.add_argument(arg)
    # Chromium refuses to run as root inside its sandbox.
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options), None


CANVAS_RGB = """
const c = document.getElementById(arguments[0]);
const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
let s = '';
for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(d[i], d[i + 1], d[i + 2]);
return btoa(s);
"""


def canvas_rgb(driver, device):
    return base64.b64decode(driver.execute_script(CANVAS_RGB, device))


def main_skipping(reason_holder):
    """unittest.main, with exit status 77 (CTest's skip) when the tests were skipped for want of a browser."""
    program = unittest.main(exit=False, verbosity=2)
    result = program.result
    if reason_holder.get("reason"):
        print(f"SKIPPED: {reason_holder['reason']}")
        raise SystemExit(77)
    raise SystemExit(0 if result.wasSuccessful() else 1)
