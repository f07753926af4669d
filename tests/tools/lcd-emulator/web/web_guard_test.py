"""The web view's guards, without a browser: the token, the Origin of a
WebSocket, the viewers' bound, hostile viewers and requests. The emulator
listens on every address, as on a network, and is reached through
127.0.0.1 only."""

import hashlib
import json
import os
import socket
import subprocess
import time
import unittest

import webfixture as f


class WebGuardTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.session = f.Session()
        cls.emulator = f.Emulator(cls.session, web="0.0.0.0:0")
        cls.port = cls.emulator.port
        cls.token = cls.emulator.token

    @classmethod
    def tearDownClass(cls):
        cls.emulator.stop()
        cls.session.close()

    def viewer(self, **kw):
        v = f.RawViewer(self.port, **{"token": self.token, **kw})
        self.addCleanup(v.close)
        return v

    def first_messages(self, v):
        """The state and both whole screens that a new viewer gets."""
        kinds = [v.message() for _ in range(3)]
        self.assertEqual(kinds[0][0], 1)
        self.assertEqual(sorted(m[1][0] for m in kinds[1:]), [0, 1])
        return json.loads(kinds[0][1])

    def assert_still_served(self, v):
        """`v` hears of a change: an unplug and a plug of the mono screen."""
        self.emulator.ctl("unplug", "mono")
        self.emulator.ctl("plug", "mono")
        seen = []
        while not (seen and seen[-1].get("mono", {}).get("attached") is True and
                   any(s.get("mono", {}).get("attached") is False for s in seen)):
            opcode, payload = v.message()
            if opcode == 1:
                seen.append(json.loads(payload))

    def test_every_address_is_printed_loopback_first(self):
        self.assertTrue(self.emulator.urls[0].startswith(f"http://127.0.0.1:{self.port}/?token="))

    def test_a_port_in_use_ends_the_start_with_one_line_naming_it(self):
        other = f.Session()
        self.addCleanup(other.close)
        result = subprocess.run([os.path.join(f.BIN, "lcd-emulator"), "--headless", "--web", f"0.0.0.0:{self.port}"],
                                env=other.env, capture_output=True, text=True, timeout=f.DEADLINE)
        self.assertEqual(result.returncode, 1)
        self.assertRegex(result.stderr, rf"^lcd-emulator: cannot serve the web view on 0\.0\.0\.0:{self.port}: .+\n$")

    def test_nothing_without_the_token(self):
        cases = {"no token": ("/", []), "wrong token": ("/?token=" + "0" * 32, []),
                 "token cut short": ("/?token=" + self.token[:-1], []),
                 "a file": ("/lcd.js", []), "a wrong cookie": ("/", ["Cookie: lcd_emulator_token=" + "1" * 32])}
        for what, (target, headers) in cases.items():
            with self.subTest(what):
                status, body = f.http_get(self.port, target, headers)
                self.assertEqual(status, 403)
                self.assertNotIn(b"<canvas", body)
        self.assertEqual(f.RawViewer(self.port).status, 403)

    def test_the_token_in_the_link_sets_a_cookie_that_serves_alone(self):
        with socket.create_connection(("127.0.0.1", self.port)) as s:
            s.sendall(f"GET /?token={self.token} HTTP/1.1\r\nHost: x\r\n\r\n".encode())
            head = b""
            while b"\r\n\r\n" not in head:
                head += s.recv(4096)
        cookie = [line for line in head.split(b"\r\n") if line.lower().startswith(b"set-cookie:")][0].decode()
        for attribute in ("HttpOnly", "SameSite=Strict", "Max-Age=", "Path=/"):
            self.assertIn(attribute, cookie)
        value = cookie.split(":", 1)[1].split(";")[0].strip()
        for path in ("/", "/mono", "/color", "/lcd.js", "/manifest.webmanifest", "/icon-192.png"):
            with self.subTest(path):
                self.assertEqual(f.http_get(self.port, path, ["Cookie: " + value])[0], 200)
        self.assertEqual(f.http_get(self.port, "/../etc/passwd", ["Cookie: " + value])[0], 404)

    def test_a_websocket_from_another_origin_is_refused(self):
        for origin in ("http://evil.example", f"http://127.0.0.1:{self.port + 1}", "null", ""):
            with self.subTest(origin=origin):
                self.assertEqual(self.viewer(origin=origin).status, 403)
        self.assertEqual(self.viewer().status, 101)

    def test_the_seventeenth_viewer_is_refused_until_one_goes(self):
        viewers = [self.viewer() for _ in range(16)]
        self.assertEqual([v.status for v in viewers], [101] * 16)
        self.assertEqual(self.viewer().status, 503)
        viewers[0].close()
        f.wait_for(lambda: self.viewer().status == 101, "a place for a new viewer")

    def test_hostile_requests_leave_the_viewers_served(self):
        v = self.viewer()
        self.first_messages(v)
        garbage = socket.create_connection(("127.0.0.1", self.port))
        garbage.sendall(b"\x00\xff\x16\x03\x01 not http at all\r\n\r\n")
        huge = socket.create_connection(("127.0.0.1", self.port))
        try:
            huge.sendall(b"GET / HTTP/1.1\r\nX-Big: " + b"a" * (1 << 20) + b"\r\n\r\n")
        except (BrokenPipeError, ConnectionResetError):
            pass  # refused half way, as it should be
        endless = [socket.create_connection(("127.0.0.1", self.port)) for _ in range(100)]
        for s in endless:
            s.sendall(b"GET / HTTP/1.1\r\nHost: x\r\n")
        self.assert_still_served(v)
        self.first_messages(self.viewer())
        for s in [garbage, huge, *endless]:
            s.close()
        self.assertEqual(f.http_get(self.port, "/", ["X-" + str(i) + ": y" for i in range(100)])[0], 431)
        self.assertEqual(f.http_get(self.port, "/x" + "y" * 9000)[0], 431)

    def test_a_request_that_never_ends_is_cut(self):
        s = socket.create_connection(("127.0.0.1", self.port), timeout=f.DEADLINE)
        s.sendall(b"GET / HTTP/1.1\r\n")
        started = time.monotonic()
        self.assertEqual(s.recv(1), b"")
        print(f"an unfinished request was cut after {time.monotonic() - started:.1f} s")

    def test_a_viewer_that_says_anything_but_a_button_is_closed(self):
        cases = {"binary": (2, b"press mono 4"), "unknown verb": (1, b"hold mono 4"),
                 "unknown button": (1, b"press mono 5"), "too long": (1, b"press mono 4" + b" " * 64),
                 "not utf-8": (1, b"\xff\xfe")}
        for what, (opcode, payload) in cases.items():
            with self.subTest(what):
                v = self.viewer()
                self.first_messages(v)
                v.send_frame(opcode, payload)
                with self.assertRaises(ConnectionError):
                    while True:
                        v.message()

    def test_a_flood_of_button_messages_closes_the_viewer(self):
        v = self.viewer()
        self.first_messages(v)
        for _ in range(200):
            v.send_text("release mono 1")
        with self.assertRaises(ConnectionError):
            while True:
                v.message()

    def test_a_viewer_press_holds_the_button_until_it_goes(self):
        v = self.viewer()
        self.first_messages(v)
        v.send_text("press color up")
        status = lambda: json.loads(self.emulator.ctl("status").stdout)["devices"]["color"]["buttons"]  # noqa: E731
        f.wait_for(lambda: status() == 0x1000, "the press to reach the device")
        v.close()
        f.wait_for(lambda: status() == 0, "the button to be let go with the viewer")


class WebHttpsTest(unittest.TestCase):
    """--web-https: the same guards over TLS, with a certificate of the
    emulator's own, kept in the user's config directory."""

    @classmethod
    def setUpClass(cls):
        cls.session = f.Session()
        cls.emulator = f.Emulator(cls.session, web="0.0.0.0:0", extra=["--web-https"])

    @classmethod
    def tearDownClass(cls):
        cls.emulator.stop()
        cls.session.close()

    def printed_fingerprint(self):
        line = [x for x in self.emulator.lines if "certificate SHA-256 fingerprint" in x][-1]
        return line.rsplit(" ", 1)[1].strip()

    def served_fingerprint(self):
        with f.connect(self.emulator.port, tls=True) as s:
            digest = hashlib.sha256(s.getpeercert(binary_form=True)).hexdigest().upper()
        return ":".join(digest[i:i + 2] for i in range(0, len(digest), 2))

    def test_serves_https_behind_the_token_with_a_secure_cookie(self):
        port = self.emulator.port
        self.assertTrue(self.emulator.url.startswith(f"https://127.0.0.1:{port}/?token="))
        self.assertEqual(f.http_get(port, "/", tls=True)[0], 403)
        self.assertEqual(f.http_get(port, f"/?token={self.emulator.token}", tls=True)[0], 200)
        with f.connect(port, tls=True) as s:
            s.sendall(f"GET /?token={self.emulator.token} HTTP/1.1\r\nHost: x\r\n\r\n".encode())
            head = s.recv(4096)
        self.assertRegex(head, rb"Set-Cookie: [^\r]*; Secure")

    def test_a_websocket_over_tls_from_its_own_origin_only(self):
        port = self.emulator.port
        ok = f.RawViewer(port, token=self.emulator.token, tls=True)
        self.addCleanup(ok.close)
        self.assertEqual(ok.status, 101)
        self.assertEqual(ok.message()[0], 1)
        plain = f.RawViewer(port, token=self.emulator.token, tls=True, origin=f"http://127.0.0.1:{port}")
        self.addCleanup(plain.close)
        self.assertEqual(plain.status, 403)

    def test_the_printed_fingerprint_is_the_served_certificate_and_it_is_kept(self):
        self.assertEqual(self.printed_fingerprint(), self.served_fingerprint())
        key = os.path.join(self.session.dir, "config", "lcd-emulator", "web-key.pem")
        self.assertEqual(os.stat(key).st_mode & 0o777, 0o600)
        self.assertEqual(os.stat(os.path.dirname(key)).st_mode & 0o777, 0o700)
        before = self.printed_fingerprint()
        self.emulator.restart_on_same_port()
        self.assertEqual(self.printed_fingerprint(), before)
        self.assertEqual(self.served_fingerprint(), before)


if __name__ == "__main__":
    unittest.main(verbosity=2)
