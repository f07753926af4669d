#!/usr/bin/python3
"""The web view's costs with the real applet on the sample airfields:
bytes per second to one viewer on a still page and on a scrolling one, the
emulator's share of a core on the scrolling page with 0, 1 and 8 viewers
(with --callgrind its instructions too), and press-to-pixel latency from a
click in headless Chromium to the changed canvas.

Usage: bench/web_view_bench.py [BUILD_DIR] [SECONDS] [--callgrind]
"""

import os
import socket
import statistics
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "tools", "lcd-emulator",
                                "web"))
import webfixture as f  # noqa: E402

args = [a for a in sys.argv[1:] if not a.startswith("--")]
build = args[0] if args else "build/release"
seconds = float(args[1]) if len(args) > 1 else 10.0
callgrind = "--callgrind" in sys.argv
f.BIN = os.path.join(build, "bin")
f.AIRFIELDS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples", "Airfields.xml")


class Reader:
    """A viewer that reads everything, counting the bytes on the wire."""

    def __init__(self, port, token):
        self.viewer = f.RawViewer(port, token=token)
        assert self.viewer.status == 101
        self.bytes = len(self.viewer.buffer)
        self.running = True
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        self.viewer.sock.settimeout(0.2)
        while self.running:
            try:
                chunk = self.viewer.sock.recv(65536)
            except socket.timeout:
                continue
            if not chunk:
                break
            self.bytes += len(chunk)

    def stop(self):
        self.running = False
        self.thread.join()
        self.viewer.close()


def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def to_scrolling_page(emulator):
    # The second airfield's colour page scrolls its runway text.
    emulator.ctl("tap", "color", "right")
    emulator.ctl("tap", "mono", "4")
    time.sleep(2)


def bytes_per_second(emulator):
    reader = Reader(emulator.port, emulator.token)
    time.sleep(1.5)  # the first, whole frames
    for page in ("still", "scrolling"):
        if page == "scrolling":
            to_scrolling_page(emulator)
        start_bytes, start = reader.bytes, time.monotonic()
        time.sleep(seconds)
        rate = (reader.bytes - start_bytes) / (time.monotonic() - start)
        print(f"one viewer, {page} page: {rate:.0f} bytes/s ({rate / 1000:.1f} KB/s) over {seconds:.0f} s")
    reader.stop()


def callgrind_control(pid, *flags):
    return subprocess.run(["callgrind_control", *flags, str(pid)], capture_output=True, text=True).stdout


def core_share(emulator, viewers):
    readers = [Reader(emulator.port, emulator.token) for _ in range(viewers)]
    time.sleep(1.5)
    pid = emulator.process.pid
    if callgrind:
        callgrind_control(pid, "-z")
    cpu0, t0 = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    share = 100 * (cpu_seconds(pid) - cpu0) / (time.monotonic() - t0)
    line = f"scrolling page, {viewers} viewer(s): emulator {share:.2f}% of one core"
    if callgrind:
        # The counts since the zeroing above, dumped to a file of their own.
        callgrind_control(pid, "-d")
        folder = emulator.session.dir
        dumps = sorted((p for p in os.listdir(folder) if p.startswith(f"callgrind.out.{pid}.")),
                       key=lambda p: os.path.getmtime(os.path.join(folder, p)))
        totals = [line for line in open(os.path.join(folder, dumps[-1])) if line.startswith(("summary:", "totals:"))]
        line += f", {int(totals[-1].split()[1]) / seconds / 1e6:.1f} M instructions/s (callgrind)"
    print(line)
    for r in readers:
        r.stop()


def latency(emulator):
    driver, reason = f.browser_or_skip()
    if reason:
        print(f"press-to-pixel latency: not measured: {reason}")
        return
    try:
        driver.get(emulator.url)
        f.wait_for(lambda: driver.execute_script("return window.lcdFramesShown();") >= 2, "the page")
        time.sleep(1)
        samples = []
        for i in range(30):
            # Between the first airfield and the last, whose monochrome pages
            # hold still: the next mono frame is the press's.
            name = "3" if i % 2 == 0 else "4"
            button = driver.find_element("css selector", f'button[data-device="mono"][data-button="{name}"]')
            rect = driver.execute_script("const r = arguments[0].getBoundingClientRect();"
                                         "return [r.left + r.width / 2, r.top + r.height / 2];", button)
            driver.execute_script("""
                window.latency = null;
                const b = arguments[0];
                b.addEventListener('pointerdown', () => {
                  const t0 = performance.now();
                  window.addEventListener('lcdframe', function h(e) {
                    if (e.detail !== 'mono') return;
                    window.removeEventListener('lcdframe', h);
                    window.latency = performance.now() - t0;
                  });
                }, { once: true });""", button)
            for kind in ("mousePressed", "mouseReleased"):
                driver.execute_cdp_cmd("Input.dispatchMouseEvent", {"type": kind, "x": rect[0], "y": rect[1],
                                                                    "button": "left", "clickCount": 1})
            samples.append(f.wait_for(lambda: driver.execute_script("return window.latency;"), "the changed canvas"))
            time.sleep(0.3)
        samples.sort()
        print(f"press-to-pixel (click to changed mono canvas, applet tick included), {len(samples)} presses: "
              f"median {statistics.median(samples):.1f} ms, min {samples[0]:.1f} ms, max {samples[-1]:.1f} ms")
    finally:
        driver.quit()


def main():
    session = f.Session()
    try:
        if not callgrind:
            emulator = f.Emulator(session)
            applet = f.Applet(session)
            time.sleep(1.5)
            bytes_per_second(emulator)
            applet.stop()
            emulator.stop()
        for viewers in (0, 1, 8):
            # A fresh emulator for each count, so that one run's viewers do
            # not weigh on the next.
            prefix = ["valgrind", "--tool=callgrind", f"--callgrind-out-file={session.dir}/callgrind.out.%p"]
            emulator = f.Emulator(session, prefix=prefix if callgrind else ())
            applet = f.Applet(session)
            time.sleep(1.5)
            to_scrolling_page(emulator)
            core_share(emulator, viewers)
            applet.stop()
            emulator.stop()
        if not callgrind:
            emulator = f.Emulator(session)
            applet = f.Applet(session)
            time.sleep(1.5)
            latency(emulator)
            applet.stop()
            emulator.stop()
    finally:
        session.close()


if __name__ == "__main__":
    main()
