"""The web view in a real browser (headless Chromium): the page's canvases
hold the emulator's pixels, its buttons drive the applet as `ctl tap` does,
and it comes back by itself after the emulator restarts."""

import signal
import time
import unittest

import webfixture as f

skipped = {}

# How many rows at the top of each page name the airfield (no text scrolls
# there), to tell which airfield a screen shows.
TITLE_ROWS = {"mono": 12, "color": 40}
WIDTH = {"mono": 160, "color": 320}

# What a viewer would find wrong with the page's layout: a screen or a button
# past the window's edge, a button narrower than a finger (44 CSS pixels) or
# with its label cut, two buttons over each other.
LAYOUT_FAULTS = """
const faults = [];
const W = document.documentElement.clientWidth;
const shown = [...document.querySelectorAll('.device')].filter((d) => !d.hidden);
for (const device of shown) {
  const name = device.dataset.device;
  const parts = [device.querySelector('canvas'), ...device.querySelectorAll('button')];
  for (const e of parts) {
    const r = e.getBoundingClientRect();
    const what = `${name} ${e.dataset.button || 'screen'}`;
    if (r.left < 0 || r.right > W + 0.5) faults.push(`${what} spans ${r.left}-${r.right} of ${W}`);
    if (e.tagName === 'BUTTON' && r.width < 44) faults.push(`${what} is ${r.width} wide`);
    if (e.tagName === 'BUTTON' && e.scrollWidth > e.clientWidth) faults.push(`${what} has its label cut`);
  }
  const buttons = [...device.querySelectorAll('button')].map((b) => b.getBoundingClientRect());
  for (let i = 1; i < buttons.length; i++)
    if (buttons[i].left < buttons[i - 1].right) faults.push(`${name} buttons ${i} and ${i + 1} overlap`);
}
return faults;
"""


class BrowserTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.driver, reason = f.browser_or_skip()
        if reason:
            skipped["reason"] = reason
            raise unittest.SkipTest(reason)
        cls.session = f.Session()
        cls.pages = f.rendered_pages(cls.session)
        cls.emulator = f.Emulator(cls.session)
        cls.applet = f.Applet(cls.session)
        cls.driver.get(cls.emulator.url)

    @classmethod
    def tearDownClass(cls):
        for name in ("applet", "emulator"):
            if hasattr(cls, name):
                getattr(cls, name).stop()
        if getattr(cls, "driver", None):
            cls.driver.quit()
        if hasattr(cls, "session"):
            cls.session.close()

    def assert_canvas_shows_snapshot(self, device):
        # A scrolling page changes on every tick: the applet is stopped
        # meanwhile, so that the screen holds still.
        self.applet.process.send_signal(signal.SIGSTOP)
        try:
            # Frames already on their way land first.
            def still():
                first = self.emulator.snapshot(device)
                time.sleep(0.2)
                return first == self.emulator.snapshot(device) and first
            snap = f.wait_for(still, f"the {device} screen to hold still")
            f.wait_for(lambda: f.canvas_rgb(self.driver, device) == snap,
                       f"the {device} canvas to equal the emulator's snapshot")
        finally:
            self.applet.process.send_signal(signal.SIGCONT)

    def airfield(self, device):
        """Which airfield (0-based) the emulator's screen shows, by its title rows."""
        n = TITLE_ROWS[device] * WIDTH[device] * 3
        top = self.emulator.snapshot(device)[:n]
        matches = [i for i, page in enumerate(self.pages[device]) if page[:n] == top]
        return matches[0] if len(matches) == 1 else None

    def steady_airfield(self, device):
        """The airfield a screen shows, once it showed the same twice in a row."""
        def steady():
            a = self.airfield(device)
            time.sleep(0.15)
            return a is not None and a == self.airfield(device) and a + 1
        return f.wait_for(steady, f"the {device} screen to show one airfield") - 1

    def airfield_after(self, device, before, changing):
        """The airfield once the screen has moved on from `before` (when
        `changing`), or after a while in which it could have."""
        if changing:
            moved = lambda: (a := self.steady_airfield(device)) != before and a + 1  # noqa: E731
            return f.wait_for(moved, f"the {device} page to move from airfield {before}") - 1
        time.sleep(0.5)
        return self.steady_airfield(device)

    def tap_until_moved(self, device, name):
        """Taps until the screen has left the airfield it showed. The
        emulator holds a tap 40 ms, longer than the applet's 30 ms tick; an
        applet whose tick comes later than that (a sanitizer build on a loaded
        machine) never sees the press, as a keyboard's applet would not."""
        before = self.steady_airfield(device)
        for _ in range(5):
            self.emulator.ctl("tap", device, name)
            try:
                return f.wait_for(lambda: (a := self.airfield(device)) is not None and a != before and a + 1,
                                  f"the {device} page to leave airfield {before}", deadline=3.0) - 1
            except AssertionError:
                continue
        raise AssertionError(f"five taps of {device} {name} never moved the page from airfield {before}")

    def button(self, device, name):
        return self.driver.find_element("css selector", f'button[data-device="{device}"][data-button="{name}"]')

    def test_canvases_equal_snapshots_first_frame_scrolling_and_after_navigation(self):
        for device in ("mono", "color"):
            self.assert_canvas_shows_snapshot(device)
        # The colour page of the second airfield scrolls its runway text.
        self.tap_until_moved("color", "right")
        self.tap_until_moved("mono", "4")
        for device in ("mono", "color"):
            self.assert_canvas_shows_snapshot(device)
        scrolled_from = self.emulator.snapshot("color")
        f.wait_for(lambda: self.emulator.snapshot("color") != scrolled_from, "the colour page to scroll")
        self.assert_canvas_shows_snapshot("color")

    def test_each_button_moves_the_page_as_ctl_tap_does(self):
        from selenium.webdriver.common.action_chains import ActionChains
        n = len(self.pages["color"])
        moving = {"mono": {"3", "4"}, "color": {"left", "right"}}
        buttons = {"mono": ["1", "2", "3", "4"], "color": ["left", "right", "ok", "cancel", "menu"]}
        for device, names in buttons.items():
            for name in names:
                with self.subTest(device=device, button=name):
                    changing = name in moving[device]
                    # Both screens page through one list, but a screen is
                    # drawn again only when its own buttons move it: the first
                    # tap brings this one up to date.
                    self.emulator.ctl("tap", device, name)
                    a0 = self.airfield_after(device, None, False)
                    self.emulator.ctl("tap", device, name)
                    a1 = self.airfield_after(device, a0, changing)
                    ActionChains(self.driver).click(self.button(device, name)).perform()
                    a2 = self.airfield_after(device, a1, changing)
                    self.assertEqual((a2 - a1) % n, (a1 - a0) % n)

    def test_the_windows_keys_move_the_page_as_ctl_tap_does(self):
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.keys import Keys
        n = len(self.pages["color"])
        for device, button, key in (("mono", "4", "4"), ("mono", "3", "3"), ("color", "right", Keys.ARROW_RIGHT),
                                    ("color", "left", Keys.ARROW_LEFT)):
            with self.subTest(key=button):
                self.emulator.ctl("tap", device, button)
                a0 = self.airfield_after(device, None, False)
                self.emulator.ctl("tap", device, button)
                a1 = self.airfield_after(device, a0, True)
                ActionChains(self.driver).key_down(key).pause(0.05).key_up(key).perform()
                a2 = self.airfield_after(device, a1, True)
                self.assertEqual((a2 - a1) % n, (a1 - a0) % n)

    def test_every_screen_and_button_lies_within_small_windows(self):
        # Kiosk screens and old tablets at one physical pixel per CSS pixel,
        # where a screen may be shown at its own size only, a tablet upright
        # and a phone.
        sizes = ((1024, 768, 1), (800, 600, 1), (768, 1024, 1), (1280, 720, 1), (360, 640, 3), (412, 915, 2.625))
        try:
            for width, height, ratio in sizes:
                self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": False})
                for path in ("/", "/mono", "/color"):
                    with self.subTest(window=f"{width}x{height}@{ratio}", path=path):
                        self.driver.get(self.emulator.base() + path)
                        f.wait_for(lambda: self.driver.execute_script("return window.lcdFramesShown();") > 0,
                                   f"{path} to show a frame")
                        self.assertEqual(self.driver.execute_script(LAYOUT_FAULTS), [])
        finally:
            self.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
            self.driver.get(self.emulator.url)

    def test_holding_a_colour_repeat_button_repeats(self):
        from selenium.webdriver.common.action_chains import ActionChains
        n = len(self.pages["color"])
        self.emulator.ctl("tap", "color", "left")
        before = self.airfield_after("color", None, False)
        ActionChains(self.driver).click_and_hold(self.button("color", "down")).pause(0.2).release().perform()
        after = self.airfield_after("color", before, True)
        # A tap steps once or twice; 0.2 s held steps on every 30 ms tick.
        self.assertGreaterEqual((after - before) % n, 3)

    def test_the_page_comes_back_after_the_emulator_restarts_without_a_reload(self):
        self.driver.execute_script("window.sameDocument = true;")
        shown = self.driver.execute_script("return window.lcdFramesShown();")
        started = time.monotonic()
        self.emulator.restart_on_same_port()
        f.wait_for(lambda: self.driver.execute_script("return window.lcdFramesShown();") > shown + 1,
                   "the page to show the restarted emulator's screens")
        print(f"screens shown again {time.monotonic() - started:.2f} s after the emulator was killed")
        self.assertTrue(self.driver.execute_script("return window.sameDocument === true;"))
        for device in ("mono", "color"):
            self.assert_canvas_shows_snapshot(device)
        f.wait_for(lambda: self.driver.execute_script("return document.getElementById('status').hidden;"),
                   "the reconnecting notice to go")


if __name__ == "__main__":
    f.main_skipping(skipped)
