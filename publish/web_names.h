// How an exported web page names its files: frames as shops' spin viewers
// expect them (NAME_RR_FF.jpg, rows and frames counted from 01, row 01 the
// lowest), in a folder of their own beside the page.
#pragma once

#include <string>

inline constexpr char kWebPageFile[] = "index.html";
inline constexpr char kWebEmbedFile[] = "embed.html";
inline constexpr char kWebPlayerFile[] = "spin.js";
inline constexpr char kWebFramesFolder[] = "images";
inline constexpr char kWebZoomFolder[] = "zoom";

// The name a spin's files take, from the first path the user gave: a
// container's name without its ending, a folder's name, or for JPEG files
// (named by the camera) the name of the folder holding them. Anything but
// letters, digits, '-' and '_' becomes '-', so that the name needs no
// escaping in a web address; "spin" when nothing is left.
std::string WebSpinName(const std::string& path);

// The digits each count is written with: at least 2, more for 100 and up.
int WebNumberDigits(int count);

// "bike_01_07.jpg" for row 0, frame 6 of a spin of `rows` rows of
// `framesPerRow` frames.
std::string WebFrameFile(const std::string& name, int row, int frame, int rows, int framesPerRow);
