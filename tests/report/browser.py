#!/usr/bin/env python3
"""One headless Chromium for every report: each page opens in a tab of its own, which is drawn
(OUT/NAME.png, the window's size), printed (OUT/NAME.pdf, the page size the report asks for, no
header or footer) and read back as the browser parsed it (OUT/NAME.dom.html): what the browser's
--screenshot, --print-to-pdf and --dump-dom give, without a start of the browser for each.
The browser is driven over its DevTools pipe (file descriptors 3 and 4), with no port open.
Usage: browser.py BROWSER OUT NAME... [-- BROWSER-FLAG...]  (the pages are OUT/NAME.html)
"""

import base64
import fcntl
import json
import os
import select
import signal
import sys
import time

# Each command, a page's load included, has this long.
SECONDS = 120
# The screenshot's size in pixels.
WIDTH, HEIGHT = 1100, 3600


class Browser:
    def __init__(self, argv):
        reads, self._in = os.pipe()
        self._out, writes = os.pipe()
        # The browser's ends set as its 3 and 4 from numbers past them, so that neither is
        # overwritten by the other on the way; every other file of this process stays closed
        # to it, as Python opens them.
        to_browser = fcntl.fcntl(reads, fcntl.F_DUPFD_CLOEXEC, 10)
        from_browser = fcntl.fcntl(writes, fcntl.F_DUPFD_CLOEXEC, 10)
        os.close(reads)
        os.close(writes)
        self._pid = os.posix_spawnp(argv[0], argv + ["--remote-debugging-pipe"], os.environ, file_actions=[
            (os.POSIX_SPAWN_OPEN, 0, os.devnull, os.O_RDONLY, 0),
            (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
            (os.POSIX_SPAWN_DUP2, to_browser, 3),
            (os.POSIX_SPAWN_DUP2, from_browser, 4),
        ])
        os.close(to_browser)
        os.close(from_browser)
        self._status = None
        self._next_id = 0
        self._buffer = b""
        self._events = []

    def _exited(self, seconds):
        deadline = time.monotonic() + seconds
        while self._status is None:
            pid, status = os.waitpid(self._pid, os.WNOHANG)
            if pid:
                self._status = os.waitstatus_to_exitcode(status)
            elif time.monotonic() >= deadline:
                return False
            else:
                time.sleep(0.05)
        return True

    def _read(self, deadline):
        while b"\0" not in self._buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self._out], [], [], left)[0]:
                raise RuntimeError("the browser did not answer in %d s" % SECONDS)
            chunk = os.read(self._out, 1 << 20)
            if not chunk:
                self._exited(5)
                raise RuntimeError("the browser closed its pipe (exit %s)" % self._status)
            self._buffer += chunk
        message, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(message)

    def send(self, method, session=None, **params):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        os.write(self._in, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + SECONDS
        while True:
            reply = self._read(deadline)
            if reply.get("id") != self._next_id:
                self._events.append(reply)
                continue
            if "error" in reply:
                raise RuntimeError("%s: %s" % (method, reply["error"]))
            return reply["result"]

    def wait_for(self, method, session, **params):
        deadline = time.monotonic() + SECONDS
        while True:
            for i, event in enumerate(self._events):
                if (event.get("method") == method and event.get("sessionId") == session and
                        all(event["params"].get(k) == v for k, v in params.items())):
                    del self._events[i]
                    return event
            self._events.append(self._read(deadline))

    def close(self):
        try:
            if not self._exited(0):
                self.send("Browser.close")
                self._exited(SECONDS)
        finally:
            if not self._exited(0):
                os.kill(self._pid, signal.SIGKILL)
                self._exited(SECONDS)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def draw_print_and_read(browser, out, name):
    target = browser.send("Target.createTarget", url="about:blank")["targetId"]
    session = browser.send("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
    browser.send("Page.enable", session)
    browser.send("Page.setLifecycleEventsEnabled", session, enabled=True)
    # All of the screenshot is page: none of it is kept for a toolbar.
    browser.send("Emulation.setDeviceMetricsOverride", session, width=WIDTH, height=HEIGHT,
                 deviceScaleFactor=1, mobile=False)
    url = "file://%s/%s.html" % (out, name)
    navigation = browser.send("Page.navigate", session, url=url)
    if "errorText" in navigation:
        raise RuntimeError("%s: %s" % (url, navigation["errorText"]))
    # The load of this page, not of the blank one the tab opened with.
    browser.wait_for("Page.lifecycleEvent", session, name="load", loaderId=navigation["loaderId"])
    shot = browser.send("Page.captureScreenshot", session, format="png")
    write("%s/%s.png" % (out, name), base64.b64decode(shot["data"]))
    pdf = browser.send("Page.printToPDF", session, printBackground=True, preferCSSPageSize=True,
                       displayHeaderFooter=False)
    write("%s/%s.pdf" % (out, name), base64.b64decode(pdf["data"]))
    dom = browser.send("Runtime.evaluate", session, expression="document.documentElement.outerHTML",
                       returnByValue=True)
    write("%s/%s.dom.html" % (out, name), dom["result"]["value"].encode())
    browser.send("Target.closeTarget", targetId=target)


def main(args):
    flags = args[args.index("--") + 1:] if "--" in args else []
    args = args[:args.index("--")] if "--" in args else args
    executable, out, names = args[0], args[1], args[2:]
    browser = Browser([executable] + flags)
    try:
        for name in names:
            draw_print_and_read(browser, out, name)
    finally:
        browser.close()


if __name__ == "__main__":
    main(sys.argv[1:])
