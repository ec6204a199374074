// The text files of an exported web page: the page, the snippet that puts
// the spin into another page, and the player script beside them.
#pragma once

#include <string>

// What the page tells the player about the spin.
struct TWebSpin {
  std::string Name;  // as WebSpinName gives it: the frames' files are named after it
  int Rows = 1;
  int FramesPerRow = 0;
  int StartRow = 0;       // from 0, the lowest
  bool Reversed = false;  // turning by itself goes down the frame numbers
  double SecondsPerTurn = 4;
  int Width = 0, Height = 0;  // of frame 0 as written for the web
  bool Zoom = false;          // the full-size frames are beside the page
};

// The element that shows the spin (its first frame as a plain image, so that
// a page without scripts still shows it) and the script tag after it;
// `pageKeys` gives it the keys whenever nothing else has the focus (a page
// of its own), not only while it has it.
std::string WebSnippet(const TWebSpin& spin, bool pageKeys = false);

// index.html: the snippet alone on a page that fits a phone's width.
std::string WebPageHtml(const TWebSpin& spin);

// embed.html: the snippet to paste into a page, and what to copy beside it.
std::string WebEmbedHtml(const TWebSpin& spin);

// spin.js: the player, of no dependency.
const char* WebPlayerScript();
