"""Headless Firefox driven through WebDriver BiDi over its websocket: one
browser per object, with a profile folder of its own, one page, and what the
page asked for and complained about recorded as it goes. The same methods as
devtools.Browser, so that a test runs in either."""

import base64
import json
import os
import re
import select
import subprocess
import time

import websocket  # Debian's python3-websocket

# Keys as WebDriver names them.
KEYS = {"ArrowLeft": "\ue012", "ArrowUp": "\ue013", "ArrowRight": "\ue014", "ArrowDown": "\ue015"}

# Nothing leaves the machine: every address but the page's own files goes to
# a closed port on this one, and the browser's own services are off.
PREFERENCES = {
    "network.proxy.type": 1,
    "network.proxy.http": "127.0.0.1",
    "network.proxy.http_port": 9,
    "network.proxy.ssl": "127.0.0.1",
    "network.proxy.ssl_port": 9,
    "network.proxy.no_proxies_on": "",
    "network.trr.mode": 5,
    "network.dns.disablePrefetch": True,
    "network.prefetch-next": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "app.update.disabledForTesting": True,
    "app.normandy.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.enabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "browser.region.network.url": "",
    "services.settings.server": "http://127.0.0.1:9/",
    "extensions.getAddons.cache.enabled": False,
    "media.gmp-manager.url": "",
    "browser.shell.checkDefaultBrowser": False,
    "layout.css.devPixelsPerPx": "1.0",
}


class Firefox:
    # How long the browser may take to start, answer one command or reach a state.
    PATIENCE = 30.0

    def __init__(self, profile, width=1000, height=800):
        os.makedirs(profile, exist_ok=True)
        with open(os.path.join(profile, "user.js"), "w") as prefs:
            for name, value in PREFERENCES.items():
                prefs.write("user_pref(%s, %s);\n" % (json.dumps(name), json.dumps(value)))
        self._process = subprocess.Popen(
            ["firefox-esr", "--headless", "--no-remote", "--profile", profile, "--remote-debugging-port=0",
             "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            self._socket = websocket.create_connection(self._address() + "/session", timeout=self.PATIENCE,
                                                       suppress_origin=True)
        except Exception:
            # Nothing of a browser that never answered is left running.
            self._process.kill()
            self._process.wait()
            raise
        self._next_id = 0
        # Its network events are for what goes over a network: a file read from the disk is not told.
        self.sees_file_requests = False
        self.requests = []   # every address the page asked for but its files
        self.errors = []     # script exceptions and console errors, as text
        self.command("session.new", capabilities={})
        self._context = self.command("browsingContext.getTree")["contexts"][0]["context"]
        self.command("session.subscribe", events=["network.beforeRequestSent", "log.entryAdded"])
        self.set_viewport(width, height)

    def _address(self):
        """The websocket address the browser says it listens on."""
        deadline = time.monotonic() + self.PATIENCE
        said = b""
        while time.monotonic() < deadline:
            if select.select([self._process.stderr], [], [], deadline - time.monotonic())[0]:
                chunk = os.read(self._process.stderr.fileno(), 4096)
                if not chunk:
                    break
                said += chunk
                found = re.search(rb"WebDriver BiDi listening on (ws://[^\s]+)", said)
                if found:
                    # What it says later is not read: it must not fill the pipe and stop the browser.
                    self._process.stderr.close()
                    return found.group(1).decode()
        self._process.kill()
        self._process.wait()
        raise ConnectionError("firefox did not start its remote agent: " + said.decode(errors="replace")[-500:])

    def close(self):
        try:
            self.command("browser.close")
        except Exception:
            pass
        try:
            self._socket.close()
        except Exception:
            pass
        try:
            self._process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self._process.kill()
            self._process.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _record(self, event):
        method, params = event.get("method"), event.get("params", {})
        if method == "network.beforeRequestSent":
            self.requests.append(params["request"]["url"])
        elif method == "log.entryAdded" and params.get("level") == "error":
            self.errors.append(params.get("text") or str(params))

    def command(self, method, **params):
        self._next_id += 1
        self._socket.send(json.dumps({"id": self._next_id, "method": method, "params": params}))
        deadline = time.monotonic() + self.PATIENCE
        while True:
            self._socket.settimeout(max(0.1, deadline - time.monotonic()))
            reply = json.loads(self._socket.recv())
            if reply.get("id") == self._next_id:
                if reply.get("type") == "error" or "error" in reply:
                    raise RuntimeError(method + ": " + str(reply.get("error")) + " " + str(reply.get("message", "")))
                return reply.get("result", {})
            if reply.get("type") == "event" or "method" in reply:
                self._record(reply)

    # The page.
    def open(self, url):
        self.command("browsingContext.navigate", context=self._context, url=url, wait="complete")

    def evaluate(self, expression):
        """The expression's value (a promise's once it settles), as JSON carries it."""
        result = self.command("script.evaluate", target={"context": self._context}, awaitPromise=True,
                              expression="Promise.resolve(%s).then(v => JSON.stringify(v === undefined ? null : v))"
                              % expression)
        if result.get("type") == "exception":
            raise RuntimeError(expression + ": " + str(result["exceptionDetails"].get("text")))
        return json.loads(result["result"]["value"])

    def wait_for(self, expression):
        """Until the expression is true in the page, looked at each frame the page draws."""
        done = self.evaluate(
            "new Promise(done => { const end = performance.now() + %d;"
            " const look = () => (%s) ? done(true) : performance.now() > end ? done(false) : requestAnimationFrame(look);"
            " look(); })" % (self.PATIENCE * 1000, expression))
        if not done:
            raise TimeoutError("never true: " + expression)

    def set_viewport(self, width, height, mobile=False):
        # Firefox has no phone emulation: the width alone is what the page lays out to.
        self.command("browsingContext.setViewport", context=self._context,
                     viewport={"width": int(width), "height": int(height)})

    # Real input, as WebDriver's actions give it to the page.
    def _act(self, *sources):
        self.command("input.performActions", context=self._context, actions=list(sources))

    @staticmethod
    def _pointer(steps, kind="mouse", name="mouse"):
        return {"type": "pointer", "id": name, "parameters": {"pointerType": kind}, "actions": steps}

    @staticmethod
    def _move(x, y):
        return {"type": "pointerMove", "x": int(round(x)), "y": int(round(y)), "origin": "viewport", "duration": 0}

    def drag(self, x0, y0, x1, y1, steps=10):
        actions = [self._move(x0, y0), {"type": "pointerDown", "button": 0}]
        for i in range(1, steps + 1):
            actions.append(self._move(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps))
        actions.append({"type": "pointerUp", "button": 0})
        self._act(self._pointer(actions))

    def click(self, x, y, clicks=1):
        actions = [self._move(x, y)]
        for _ in range(clicks):
            actions += [{"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]
        self._act(self._pointer(actions))

    def pinch(self, x, y, from_apart, to_apart, steps=8):
        """Two fingers side by side about x, y, from `from_apart` pixels apart to `to_apart`, then lifted."""
        def finger(name, side):
            actions = [self._move(x + side * from_apart / 2, y), {"type": "pointerDown", "button": 0}]
            for i in range(1, steps + 1):
                actions.append(self._move(x + side * (from_apart + (to_apart - from_apart) * i / steps) / 2, y))
            actions.append({"type": "pointerUp", "button": 0})
            return self._pointer(actions, "touch", name)
        self._act(finger("finger1", -1), finger("finger2", 1))

    def key(self, key, code):
        value = KEYS[key]
        self._act({"type": "key", "id": "keyboard", "actions": [{"type": "keyDown", "value": value},
                                                                 {"type": "keyUp", "value": value}]})

    def wheel(self, x, y, delta_y):
        self._act({"type": "wheel", "id": "wheel", "actions": [
            {"type": "scroll", "x": int(round(x)), "y": int(round(y)), "deltaX": 0, "deltaY": int(delta_y),
             "origin": "viewport"}]})

    def screenshot(self, x, y, width, height):
        """The page's pixels in the rectangle, as PNG bytes."""
        shot = self.command("browsingContext.captureScreenshot", context=self._context,
                            clip={"type": "box", "x": x, "y": y, "width": width, "height": height})
        return base64.b64decode(shot["data"])
