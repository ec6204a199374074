/*
 * Builds the HTML of an exported spin as strings. WebSnippet makes the element and script tag; the
 * index page holds them live, while the embedding page shows them escaped as text to copy. The
 * spin's settings travel as data attributes on the element, for the player script to read. Folder
 * and file names come from the same constants and WebFrameFile the export writes with, so the
 * addresses match the files.
 */
#include "publish/web_page_text.h"

#include <cstdio>

#include "publish/web_names.h"

namespace {

// The name is letters, digits, '-' and '_' (WebSpinName): nothing in it
// needs escaping in an attribute or an address.
std::string Attribute(const char* name, const std::string& value) {
  return std::string(" ") + name + "=\"" + value + "\"";
}

std::string Seconds(double seconds) {
  char text[32];
  // Without trailing zeros: 4 gives "4" and 2.5 gives "2.5".
  std::snprintf(text, sizeof text, "%g", seconds);
  return text;
}

// One pass over the source text, so that the '&' of an entity just added is not escaped again:
// "<div" becomes "&lt;div".
std::string EscapedHtml(const std::string& text) {
  std::string escaped;
  for (const char c : text) {
    if (c == '<')
      escaped += "&lt;";
    else if (c == '>')
      escaped += "&gt;";
    else if (c == '&')
      escaped += "&amp;";
    else if (c == '"')
      escaped += "&quot;";
    else
      escaped += c;
  }
  return escaped;
}

// Leaves the head element open: callers add their style and close it. The title goes in unescaped,
// so it must hold no markup.
std::string Head(const std::string& title) {
  return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
         title + "</title>\n";
}

}  // namespace

std::string WebSnippet(const TWebSpin& spin, bool pageKeys) {
  // Frame 0 of the start row: for "bike" with start row 1 of 3 rows and 36 frames,
  // "images/bike_02_01.jpg".
  const std::string first =
      std::string(kWebFramesFolder) + "/" + WebFrameFile(spin.Name, spin.StartRow, 0, spin.Rows, spin.FramesPerRow);
  std::string element = "<div data-spin";
  element += Attribute("data-name", spin.Name);
  element += Attribute("data-images", kWebFramesFolder);
  // Left out altogether without zoom, when no such folder is written.
  if (spin.Zoom) element += Attribute("data-zoom", kWebZoomFolder);
  element += Attribute("data-rows", std::to_string(spin.Rows));
  element += Attribute("data-frames", std::to_string(spin.FramesPerRow));
  element += Attribute("data-start-row", std::to_string(spin.StartRow));
  if (spin.Reversed) element += " data-reversed";
  if (pageKeys) element += " data-page-keys";
  element += Attribute("data-seconds", Seconds(spin.SecondsPerTurn));
  // The frame's own width at most, and never wider than the page.
  element += Attribute("style", "max-width:" + std::to_string(spin.Width) + "px");
  // The size lets the browser keep the image's place before it has loaded.
  element += "><img" + Attribute("src", first) + Attribute("width", std::to_string(spin.Width)) +
             Attribute("height", std::to_string(spin.Height)) + Attribute("alt", spin.Name) + "></div>\n";
  return element + "<script src=\"" + kWebPlayerFile + "\"></script>\n";
}

std::string WebPageHtml(const TWebSpin& spin) {
  return Head(spin.Name) +
         "<style>html, body { margin: 0; background: #fff; } main { margin: 0 auto; }</style>\n"
         "</head>\n<body>\n<main>\n" +
         WebSnippet(spin, true) + "</main>\n</body>\n</html>\n";
}

// The snippet is taken without page keys here, since the page it is pasted into may have its own
// use for them.
std::string WebEmbedHtml(const TWebSpin& spin) {
  std::string folders = std::string("<code>") + kWebFramesFolder + "/</code>";
  if (spin.Zoom) folders += std::string(", <code>") + kWebZoomFolder + "/</code>";
  return Head(spin.Name + ": embedding") +
         "<style>body { font: 16px/1.5 sans-serif; margin: 1em auto; max-width: 48em; padding: 0 1em; }\n"
         "pre { background: #f4f4f4; padding: 1em; overflow-x: auto; white-space: pre-wrap; }</style>\n"
         "</head>\n<body>\n<h1>Putting the spin into a page</h1>\n"
         "<p>Copy " +
         folders + " and <code>" + kWebPlayerFile +
         "</code> beside the page, and paste this where the spin goes:</p>\n<pre>" + EscapedHtml(WebSnippet(spin)) +
         "</pre>\n"
         "<p>The first element with a <code>data-spin</code> attribute is the spin. It says where it stands in "
         "<code>data-frame</code> (from 0, within the row) and <code>data-row</code> (from 0, the lowest), and "
         "fires a <code>spinchange</code> event each time either changes. Add <code>data-autoplay=\"off\"</code> "
         "to keep it from turning by itself.</p>\n</body>\n</html>\n";
}
