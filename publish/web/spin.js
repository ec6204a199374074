// The spin player of a page that k360 export writes. It turns the frames of
// the page's first element with a data-spin attribute as the desktop stage
// turns them: a drag across the whole width turns one turn, Left and Right a
// frame, Up the row shot from higher and Down the lower, the wheel a frame a
// notch, touch as a drag, two fingers spreading or closing as a zoom; the
// spin turns by itself until the first input. It needs nothing else and
// fetches nothing but plain images, so that the page works opened from the
// disk, with no server.
//
// The element says where the spin stands in data-frame (from 0, within the
// row) and data-row (from 0, the lowest), fires "spinchange" when either
// changes, and counts the frames loaded so far in data-loaded.
(function () {
  "use strict";

  var spin = document.querySelector("[data-spin]");
  if (!spin) return;
  var picture = spin.querySelector("img");
  if (!picture) {
    picture = document.createElement("img");
    spin.appendChild(picture);
  }

  var PIXELS_PER_ROW = 5; // of a drag up or down, as the stage
  var DECIDING_PIXELS = 5; // of a drag before it keeps to across or up and down
  var WHEEL_NOTCH = 100; // pixels of wheel travel a frame
  var WHEEL_LINE = 33; // pixels of a wheel that counts in lines
  var LOADS_AT_ONCE = 6;

  function whole(attribute, fallback) {
    var value = parseInt(spin.getAttribute(attribute), 10);
    return isFinite(value) ? value : fallback;
  }
  function clamp(value, low, high) {
    return Math.min(Math.max(value, low), high);
  }

  var name = spin.getAttribute("data-name") || "spin";
  var frameFolder = spin.getAttribute("data-images") || "images";
  var zoomFolder = spin.getAttribute("data-zoom"); // null: no full-size frames
  var rows = Math.max(1, whole("data-rows", 1));
  var perRow = Math.max(1, whole("data-frames", 1));
  var reversed = spin.hasAttribute("data-reversed");
  var seconds = parseFloat(spin.getAttribute("data-seconds"));
  if (!(seconds > 0)) seconds = 4;
  // data-autoplay="off" on the element, or autoplay=off in the page's address.
  var autoplay = spin.getAttribute("data-autoplay") !== "off" && !/[?&]autoplay=off(&|$)/.test(location.search);

  var row = clamp(whole("data-start-row", 0), 0, rows - 1);
  var frame = 0;

  // The frames' files: NAME_RR_FF.jpg, rows and frames counted from 01, in
  // at least two digits, more where the counts need them.
  function padded(number, count) {
    var text = String(number);
    var digits = Math.max(2, String(count).length);
    while (text.length < digits) text = "0" + text;
    return text;
  }
  function frameFile(folder, r, f) {
    return folder + "/" + name + "_" + padded(r + 1, rows) + "_" + padded(f + 1, perRow) + ".jpg";
  }

  // 0, then the frames that halve the gaps left, so that the spin turns the
  // whole way round, showing the nearest frame loaded, long before the last.
  function spreadOrder(count) {
    var order = [0];
    var taken = [true];
    for (var parts = 2; order.length < count; parts *= 2) {
      for (var j = 1; j < parts; j += 2) {
        var index = Math.floor((j * count) / parts);
        if (!taken[index]) {
          taken[index] = true;
          order.push(index);
        }
      }
    }
    return order;
  }

  // Loading: the start row first, then the rows nearest it, each in spread
  // order; the images are kept so that the browser keeps them decoded.
  var held = [];
  var loaded = [];
  var queue = [];
  var loadedCount = 0;
  var loading = 0;
  var order = spreadOrder(perRow);
  for (var distance = 0; distance < rows; ++distance) {
    [row + distance, row - distance].forEach(function (r, side) {
      if (r < 0 || r >= rows || (distance === 0 && side === 1)) return;
      held[r] = [];
      loaded[r] = [];
      order.forEach(function (f) {
        queue.push([r, f]);
      });
    });
  }
  function loadMore() {
    while (loading < LOADS_AT_ONCE && queue.length > 0) {
      var next = queue.shift();
      var image = new Image();
      image.onload = finished.bind(null, next[0], next[1], true);
      image.onerror = finished.bind(null, next[0], next[1], false);
      image.src = frameFile(frameFolder, next[0], next[1]);
      held[next[0]][next[1]] = image;
      ++loading;
    }
  }
  function finished(r, f, ok) {
    --loading;
    if (ok) {
      loaded[r][f] = true;
      spin.setAttribute("data-loaded", String(++loadedCount));
      if (r === row) show();
    }
    loadMore();
  }

  // The frame the spin stands on, or the nearest loaded in its row.
  function shownFrame() {
    for (var step = 0; step <= perRow / 2; ++step) {
      var after = (frame + step) % perRow;
      var before = (frame - step + perRow) % perRow;
      if (loaded[row][after]) return after;
      if (loaded[row][before]) return before;
    }
    return -1;
  }

  var shownFile = "";
  var told = null;
  function show() {
    var f = shownFrame();
    if (f >= 0) {
      var file = frameFile(frameFolder, row, f);
      if (file !== shownFile) {
        shownFile = file;
        picture.src = file;
      }
    }
    if (full) {
      var fullFile = frameFile(zoomFolder, row, frame);
      if (full.getAttribute("src") !== fullFile) full.src = fullFile;
    }
    spin.setAttribute("data-frame", String(frame));
    spin.setAttribute("data-row", String(row));
    if (told && told.frame === frame && told.row === row) return;
    var first = told === null;
    told = { frame: frame, row: row };
    if (!first) spin.dispatchEvent(new CustomEvent("spinchange", { bubbles: true, detail: { frame: frame, row: row } }));
  }

  // By `frames` the user's way (positive: forward; reversed, the spin goes
  // down the frame numbers), round within the row.
  function turn(frames) {
    if (frames === 0) return;
    frame = (((frame + (reversed ? -frames : frames)) % perRow) + perRow) % perRow;
    show();
  }
  // By `by` rows up (positive) or down, kept within the rows.
  function moveRow(by) {
    var next = clamp(row + by, 0, rows - 1);
    if (next === row) return;
    row = next;
    show();
  }

  // Turning by itself: one turn in `seconds`, the spin's way, timed by the
  // browser's frames; stopped for good by the first input.
  var playing = false;
  var playStart = 0;
  var playFrom = 0;
  function tick(now) {
    if (!playing) return;
    if (playStart === 0) playStart = now;
    var steps = Math.floor(((now - playStart) * perRow) / (seconds * 1000));
    var next = (((playFrom + (reversed ? -steps : steps)) % perRow) + perRow) % perRow;
    if (next !== frame) {
      frame = next;
      show();
    }
    requestAnimationFrame(tick);
  }
  function startPlaying() {
    if (playing) return;
    playing = true;
    playStart = 0;
    playFrom = frame;
    requestAnimationFrame(tick);
  }
  function stopPlaying() {
    playing = false;
  }

  // Zoom: the frame drawn `scale` times the spin's size, its top-left corner
  // at x, y within the spin and no edge of it inside; the fitted frame is
  // scaled at once, and the full-size one, where the page has them, laid
  // over it the same way once it has loaded. A double-click zooms to the
  // full-size frame's own pixels, two fingers spreading about their middle.
  var MOST_ZOOM = 2; // times the spin's width, where the frames held have fewer pixels
  var zoom = null; // { scale, x, y }
  var full = null; // the full-size frame's image over the spin
  function mostZoom() {
    var pixels = Math.max(picture.naturalWidth, full ? full.naturalWidth : 0);
    return Math.max(MOST_ZOOM, pixels / spin.clientWidth);
  }
  function fullImage() {
    if (!full) {
      full = document.createElement("img");
      full.alt = "";
      full.draggable = false;
      full.style.cssText =
        "position:absolute;left:0;top:0;max-width:none;pointer-events:none;transform-origin:0 0;visibility:hidden";
      full.onload = placeZoom;
      spin.appendChild(full);
      full.src = frameFile(zoomFolder, row, frame);
    }
    return full;
  }
  // The image `pixels` wide drawn as the zoom says.
  function placed(pixels) {
    var scale = (zoom.scale * spin.clientWidth) / pixels;
    return "translate(" + zoom.x + "px," + zoom.y + "px) scale(" + scale + ")";
  }
  function placeZoom() {
    if (!zoom) return;
    picture.style.transform = placed(spin.clientWidth);
    // At its own size, scaled from there, so that at its own pixels it is drawn as decoded.
    if (full && full.naturalWidth > 0) {
      full.style.transform = placed(full.naturalWidth);
      full.style.visibility = "visible";
    }
  }
  // From the zoom `before` (null: none) to `scale` (kept within 1 and the
  // most), the frame's point that was at fromX, fromY drawn at toX, toY.
  function zoomTo(before, scale, fromX, fromY, toX, toY) {
    before = before || { scale: 1, x: 0, y: 0 };
    scale = clamp(scale, 1, mostZoom());
    if (scale <= 1) {
      unzoom();
      return;
    }
    var width = spin.clientWidth;
    var height = spin.clientHeight;
    var grown = scale / before.scale;
    zoom = {
      scale: scale,
      x: clamp(toX - (fromX - before.x) * grown, width - width * scale, 0),
      y: clamp(toY - (fromY - before.y) * grown, height - height * scale, 0),
    };
    if (zoomFolder) fullImage();
    placeZoom();
  }
  function unzoom() {
    zoom = null;
    picture.style.transform = "";
    if (full) spin.removeChild(full);
    full = null;
  }

  // Drag and touch, through pointer events: mouse, pen and finger alike.
  var drag = null;
  spin.addEventListener("pointerdown", function (event) {
    if (event.pointerType === "mouse" && event.button !== 0) return;
    stopPlaying();
    if (!spin.hasAttribute("data-page-keys")) spin.focus({ preventScroll: true });
    if (spin.setPointerCapture) spin.setPointerCapture(event.pointerId);
    event.preventDefault();
    if (pinch) return;
    drag = { id: event.pointerId, x: event.clientX, y: event.clientY, startX: event.clientX, startY: event.clientY };
    drag.axis = rows > 1 && !zoom ? "" : "across";
    drag.frames = 0; // turned by this drag
    drag.rows = 0; // moved up by it
  });
  spin.addEventListener("pointermove", function (event) {
    if (!drag || event.pointerId !== drag.id) return;
    var dx = event.clientX - drag.x;
    var dy = event.clientY - drag.y;
    drag.x = event.clientX;
    drag.y = event.clientY;
    if (zoom) {
      zoomTo(zoom, zoom.scale, 0, 0, dx, dy);
      return;
    }
    if (drag.axis === "") {
      var ax = Math.abs(event.clientX - drag.startX);
      var ay = Math.abs(event.clientY - drag.startY);
      if (ax < DECIDING_PIXELS && ay < DECIDING_PIXELS) return;
      drag.axis = ay > ax ? "updown" : "across";
    }
    // From the travel since the press, in whole pixels, so that the frames
    // follow the pointer exactly however the moves come.
    if (drag.axis === "updown") {
      // Upward: the row shot from higher, as the Up key.
      var rowsUp = Math.trunc((drag.startY - event.clientY) / PIXELS_PER_ROW);
      moveRow(rowsUp - drag.rows);
      drag.rows = rowsUp;
      return;
    }
    var width = spin.clientWidth;
    if (width <= 0) return;
    // One whole turn across the width, whatever the frame count.
    var turned = Math.trunc(((event.clientX - drag.startX) * perRow) / width);
    turn(turned - drag.frames);
    drag.frames = turned;
  });
  function endDrag(event) {
    if (drag && event.pointerId === drag.id) drag = null;
  }
  spin.addEventListener("pointerup", endDrag);
  spin.addEventListener("pointercancel", endDrag);

  // Two fingers: a pinch, through touch events, which every browser gives
  // for each finger; it ends any drag, and the finger left of it neither
  // turns nor pans until it too is lifted.
  var pinch = null;
  function spread(touches) {
    var a = touches[0];
    var b = touches[1];
    var box = spin.getBoundingClientRect();
    return {
      distance: Math.max(1, Math.hypot(a.clientX - b.clientX, a.clientY - b.clientY)),
      x: (a.clientX + b.clientX) / 2 - box.left,
      y: (a.clientY + b.clientY) / 2 - box.top,
    };
  }
  spin.addEventListener(
    "touchstart",
    function (event) {
      if (event.touches.length !== 2) return;
      stopPlaying();
      drag = null;
      pinch = spread(event.touches);
      pinch.zoom = zoom;
      pinch.scale = zoom ? zoom.scale : 1;
      event.preventDefault();
    },
    { passive: false }
  );
  spin.addEventListener(
    "touchmove",
    function (event) {
      if (!pinch || event.touches.length < 2) return;
      event.preventDefault();
      // From the pinch's start, so that the frame's point between the fingers stays between them.
      var now = spread(event.touches);
      zoomTo(pinch.zoom, (pinch.scale * now.distance) / pinch.distance, pinch.x, pinch.y, now.x, now.y);
    },
    { passive: false }
  );
  function endTouch(event) {
    if (event.touches.length === 0) pinch = null;
  }
  spin.addEventListener("touchend", endTouch);
  spin.addEventListener("touchcancel", endTouch);

  var wheelTravel = 0;
  spin.addEventListener(
    "wheel",
    function (event) {
      event.preventDefault();
      stopPlaying();
      var unit = event.deltaMode === 1 ? WHEEL_LINE : event.deltaMode === 2 ? spin.clientHeight : 1;
      // Away from the user: forward, as the stage.
      wheelTravel -= (event.deltaY || event.deltaX) * unit;
      var notches = Math.trunc(wheelTravel / WHEEL_NOTCH);
      wheelTravel -= notches * WHEEL_NOTCH;
      if (event.shiftKey && rows > 1) moveRow(notches);
      else turn(notches);
    },
    { passive: false }
  );

  function keyDown(event) {
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    switch (event.key) {
      case "ArrowLeft":
      case "ArrowRight":
        turn(event.key === "ArrowRight" ? 1 : -1);
        break;
      case "ArrowUp":
      case "ArrowDown":
        if (rows === 1) return; // the page scrolls
        // Up: the row shot from higher, as rows go upward from row 0.
        moveRow(event.key === "ArrowUp" ? 1 : -1);
        break;
      case "PageUp":
      case "PageDown":
        turn((event.key === "PageDown" ? 1 : -1) * Math.max(1, Math.round(perRow / 4)));
        break;
      case "Home":
        frame = 0;
        show();
        break;
      case "End":
        frame = perRow - 1;
        show();
        break;
      case " ":
        if (playing) stopPlaying();
        else startPlaying();
        event.preventDefault();
        return;
      case "Escape":
        unzoom();
        break;
      default:
        return;
    }
    stopPlaying();
    event.preventDefault();
  }
  // The keys go to the spin when it has the focus; on a page of its own
  // (data-page-keys) also when nothing else on the page has it.
  spin.addEventListener("keydown", keyDown);
  if (spin.hasAttribute("data-page-keys")) {
    document.addEventListener("keydown", function (event) {
      var active = document.activeElement;
      if (active === null || active === document.body || active === document.documentElement) keyDown(event);
    });
  }

  spin.addEventListener("dblclick", function (event) {
    if (!zoomFolder) return;
    stopPlaying();
    if (zoom) {
      unzoom();
      return;
    }
    var box = spin.getBoundingClientRect();
    var x = event.clientX - box.left;
    var y = event.clientY - box.top;
    // At the full-size frame's own pixels, known once it has loaded.
    var image = fullImage();
    var place = function () {
      if (full === image && !zoom) zoomTo(null, image.naturalWidth / spin.clientWidth, x, y, x, y);
      if (!zoom) unzoom();
    };
    if (image.complete && image.naturalWidth > 0) place();
    else image.addEventListener("load", place);
  });

  // The spin's own look: the frames fill its width (never more than their
  // own), keep their shape, and take no part in the page's own drags.
  if (!spin.hasAttribute("tabindex")) spin.tabIndex = 0;
  spin.style.position = "relative";
  spin.style.overflow = "hidden";
  spin.style.cursor = "grab";
  spin.style.userSelect = "none";
  spin.style.webkitUserSelect = "none";
  // One row: a finger moving up and down still scrolls the page.
  spin.style.touchAction = rows > 1 ? "none" : "pan-y";
  picture.draggable = false;
  picture.style.display = "block";
  picture.style.width = "100%";
  picture.style.height = "auto";
  picture.style.pointerEvents = "none";
  picture.style.transformOrigin = "0 0";

  shownFile = picture.getAttribute("src") || "";
  show();
  loadMore();
  if (autoplay) startPlaying();
})();
