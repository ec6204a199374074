/*
 * Derives the web file names of a spin from the path the user gave and numbers its frames.
 * WebSpinName reduces a folder's or file's name to plain characters; WebFrameFile adds row and
 * frame numbers, padded to the width of their counts.
 */
#include "publish/web_names.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/file_names.h"

namespace fs = std::filesystem;

namespace {

std::string Numbered(int number, int digits) {
  std::string text = std::to_string(number);
  if (int(text.size()) < digits) text.insert(0, std::size_t(digits) - text.size(), '0');
  return text;
}

}  // namespace

std::string WebSpinName(const std::string& path) {
  fs::path given(path);
  while (given.has_parent_path() && !given.has_filename()) given = given.parent_path();
  std::error_code error;
  std::string stem;
  // With the error code, a path that cannot be looked up counts as no folder and goes on to the
  // branches below.
  if (fs::is_directory(given, error))
    stem = fs::weakly_canonical(given, error).filename().string();
  else if (HasFileExtension(given.string(), {"360"}))
    stem = given.stem().string();
  else  // JPEG files, named by the camera: their folder names the spin
    stem = fs::weakly_canonical(given, error).parent_path().filename().string();
  std::string name;
  // Taken byte by byte: a character of several bytes gives several dashes.
  for (const char c : stem) {
    const bool plain =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    name += plain ? c : '-';
  }
  // Dashes at both ends go, inner ones stay: "(My bike)" becomes "-My-bike-", then "My-bike".
  const std::size_t first = name.find_first_not_of('-');
  if (first == std::string::npos) return "spin";
  return name.substr(first, name.find_last_not_of('-') + 1 - first);
}

int WebNumberDigits(int count) { return std::max(2, int(std::to_string(std::max(count, 1)).size())); }

std::string WebFrameFile(const std::string& name, int row, int frame, int rows, int framesPerRow) {
  return name + "_" + Numbered(row + 1, WebNumberDigits(rows)) + "_" +
         Numbered(frame + 1, WebNumberDigits(framesPerRow)) + ".jpg";
}
