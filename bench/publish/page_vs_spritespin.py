#!/usr/bin/env python3
"""The page k360 export writes against SpriteSpin (npm spritespin 4.1.0 on
jQuery 3) showing the same frames, in the same headless Chromium, opened from
the file system: the time from the start of the navigation to the first frame
shown and to every frame loaded, the median of N loads of each, each load in a
browser of its own (nothing cached), the two pages taking turns.

Both are timed the same way: a script put in the page before its own runs
looks at every frame the browser draws, and takes the time of the first one
at which the frame is shown (ours: the spin's image decoded; SpriteSpin: its
first draw, onComplete) and at which every frame is loaded (ours: data-loaded;
SpriteSpin: onLoad). Each as SpriteSpin's documentation sets it up: the frames
as a list of files, its width and height the frames', responsive.

SpriteSpin is installed with npm into a cache folder outside the source tree
(BUILD/spritespin-peer), nothing of it kept in the project.

    bench/publish/page_vs_spritespin.py [BUILD] [--runs N]
"""

import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import urllib.parse

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(SOURCE, "tests", "web"))
from devtools import Browser  # noqa: E402

PEER = ["spritespin@4.1.0", "jquery@3"]

# Run in every page before its own scripts: the time of the first drawn frame
# at which each condition holds.
TIMING = """
window.benchTimes = {};
(function () {
  function look(now) {
    var conditions = window.benchConditions || {};
    for (var name in conditions)
      if (!(name in window.benchTimes) && conditions[name]()) window.benchTimes[name] = now;
    requestAnimationFrame(look);
  }
  requestAnimationFrame(look);
})();
"""

OURS = """
window.benchConditions = {
  first: function () {
    // Decoded, as SpriteSpin's frame is once it has drawn it.
    var image = document.querySelector('[data-spin] img');
    if (!image) return false;
    if (!image.benchDecoded) {
      image.benchDecoded = 'waiting';
      image.decode().then(function () { image.benchDecoded = 'yes'; }, function () { image.benchDecoded = ''; });
    }
    return image.benchDecoded === 'yes';
  },
  all: function () {
    var spin = document.querySelector('[data-spin]');
    return !!spin && spin.getAttribute('data-loaded') === '%d';
  }
};
"""

THEIRS = """
window.benchConditions = {
  first: function () { return !!window.spritespinDrawn; },
  all: function () { return !!window.spritespinLoaded; }
};
"""

SPRITESPIN_PAGE = """<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>SpriteSpin</title>
<style>html, body {{ margin: 0; background: #fff; }} main {{ margin: 0 auto; max-width: {width}px; }}</style>
</head>
<body>
<main><div class="spritespin"></div></main>
<script src="peer/jquery.min.js"></script>
<script src="peer/spritespin.min.js"></script>
<script>
$(".spritespin").spritespin({{
  source: {sources},
  width: {width},
  height: {height},
  responsive: true,
  animate: false,
  onComplete: function () {{ window.spritespinDrawn = true; }},
  onLoad: function () {{ window.spritespinLoaded = true; }}
}});
</script>
</body>
</html>
"""


def install_peer(cache):
    """SpriteSpin and jQuery in the cache folder, installed once."""
    modules = os.path.join(cache, "node_modules")
    scripts = (os.path.join(modules, "jquery", "dist", "jquery.min.js"),
               os.path.join(modules, "spritespin", "release", "spritespin.min.js"))
    if not all(os.path.exists(script) for script in scripts):
        os.makedirs(cache, exist_ok=True)
        subprocess.run(["npm", "install", "--prefix", cache, "--no-save", "--no-audit", "--no-fund", *PEER],
                       check=True, stdout=subprocess.DEVNULL)
    return scripts


def export(k360, spin, folder):
    """Our page of the spin; its frames' files in order and their size."""
    line = subprocess.run([k360, "export", "-o", folder, spin], check=True, capture_output=True, text=True).stdout
    size = line.split("web page, ")[1].split(",")[0]
    width, height = (int(n) for n in size.split("x"))
    frames = sorted(os.listdir(os.path.join(folder, "images")))
    return frames, width, height


def write_spritespin_page(folder, frames, width, height, scripts):
    os.makedirs(os.path.join(folder, "peer"), exist_ok=True)
    for script in scripts:
        shutil.copy(script, os.path.join(folder, "peer"))
    sources = "[" + ", ".join('"images/%s"' % frame for frame in frames) + "]"
    with open(os.path.join(folder, "spritespin.html"), "w") as page:
        page.write(SPRITESPIN_PAGE.format(sources=sources, width=width, height=height))


def load(url, conditions, profile):
    """Milliseconds from the navigation's start to the first frame shown and to every frame loaded."""
    with Browser(profile, 1280, 1024) as browser:
        browser.send("Page.addScriptToEvaluateOnNewDocument", source=TIMING + conditions)
        browser.open(url)
        browser.wait_for("'first' in window.benchTimes && 'all' in window.benchTimes")
        times = browser.evaluate("window.benchTimes")
        if browser.errors:
            raise RuntimeError(url + ": " + "; ".join(browser.errors))
    shutil.rmtree(profile, True)
    return times["first"], times["all"]


def compare(name, k360, spin, scripts, runs, work):
    folder = os.path.join(work, name)
    frames, width, height = export(k360, spin, folder)
    write_spritespin_page(folder, frames, width, height, scripts)
    base = "file://" + urllib.parse.quote(folder) + "/"
    pages = {"ours": (base + "index.html?autoplay=off", OURS % len(frames)),
             "SpriteSpin": (base + "spritespin.html", THEIRS)}
    times = {page: [] for page in pages}
    for run in range(runs):
        # Taking turns, the first of each pair changing, so that neither always loads on a warmer disk cache.
        order = list(pages) if run % 2 == 0 else list(reversed(pages))
        for page in order:
            times[page].append(load(*pages[page], os.path.join(work, "profile")))
    median = {page: [statistics.median(t[i] for t in times[page]) for i in (0, 1)] for page in pages}
    ours, theirs = median["ours"], median["SpriteSpin"]
    print("%s (%d frames, %dx%d), median of %d loads: first frame shown %.0f ms against SpriteSpin's %.0f ms, "
          "ratio %.3f; all frames loaded %.0f ms against %.0f ms, ratio %.3f"
          % (name, len(frames), width, height, runs, ours[0], theirs[0], ours[0] / theirs[0], ours[1], theirs[1],
             ours[1] / theirs[1]))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    k360 = os.path.join(build, "bin", "k360")
    scripts = install_peer(os.path.join(build, "spritespin-peer"))
    work = tempfile.mkdtemp(prefix="k360-spritespin-")
    try:
        compare("bike", k360, os.path.join(SOURCE, "tests", "data", "spins", "bike34"), scripts, args.runs, work)
        camera = os.path.join(work, "camera.360")
        subprocess.run([os.path.join(build, "bin", "bench_make_container"), camera, "36", "3200", "3048", "90"],
                       check=True, stdout=subprocess.DEVNULL)
        compare("camera", k360, camera, scripts, args.runs, work)
    finally:
        shutil.rmtree(work, True)


if __name__ == "__main__":
    main()
