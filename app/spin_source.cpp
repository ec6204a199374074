/*
 * Works out which files a list of paths stands for. ResolveSpin sorts the paths, then takes them
 * in turn: a folder gives its frame files, a lone container ends the search at once, and a JPEG is
 * added as it is. A path that cannot be read goes to CannotOpen, which shows its own message
 * before raising EAbort; other refusals throw an Exception that carries the text.
 */
#include "spin_source.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "dialogs.h"
#include "exceptions.h"
#include "frame_files.h"
#include "natural_order.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void CannotOpen(const std::string& path) {
  ShowMessage("No se pudo abrir el fichero: \r\r" + path);
  throw EAbort();
}

bool IsContainerName(const fs::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext == ".360";
}

// A JPEG datastream starts with the start-of-image marker and another marker.
bool StartsLikeJPEG(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) CannotOpen(path);
  unsigned char head[3] = {};
  // A file shorter than three bytes, an empty one included, counts as no JPEG, not as unreadable.
  if (!file.read(reinterpret_cast<char*>(head), 3)) return false;
  return head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF;
}

// The name a user knows a path by: a folder's own name even with a trailing
// separator.
std::string ShownName(const std::string& path) {
  fs::path p(path);
  // "spins/car/" has an empty filename; its parent path "spins/car" gives "car".
  if (p.filename().empty()) p = p.parent_path();
  std::string name = p.filename().string();
  return name.empty() ? path : name;
}

}  // namespace

TSpinSource ResolveSpin(const std::vector<std::string>& paths) {
  if (paths.empty()) throw Exception("No hay nada que abrir");
  TSpinSource source;
  std::vector<std::string> ordered = paths;
  // Sorted in a copy, and stably, so paths that compare equal keep the order given.
  std::stable_sort(ordered.begin(), ordered.end(), NaturalLess);
  for (const std::string& path : ordered) {
    std::error_code error;
    fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status)) CannotOpen(path);
    if (fs::is_directory(status)) {
      std::vector<std::string> files;
      try {
        files = FolderFrameFiles(path);
      } catch (const fs::filesystem_error&) {
        CannotOpen(path);
      }
      if (files.empty()) throw Exception("No hay im\u00e1genes JPEG en la carpeta: \r\r" + path);
      source.Files.insert(source.Files.end(), files.begin(), files.end());
      continue;
    }
    if (IsContainerName(path)) {
      // Counts all the paths given, so a container among others is refused even when it sorts
      // first.
      if (paths.size() != 1) throw Exception("Un fichero .360 se abre solo, sin otros ficheros: \r\r" + path);
      source.Container = true;
      source.Files = {path};
      return source;
    }
    // The name is tried first; only a file not named as a JPEG is opened here for its first bytes.
    if (IsJPEGName(path) || StartsLikeJPEG(path)) {
      source.Files.push_back(path);
      continue;
    }
    throw Exception("No es un fichero .360 ni una imagen JPEG: \r\r" + path);
  }
  return source;
}

std::string SpinTitle(const std::vector<std::string>& paths) {
  std::string name = paths.empty() ? std::string() : ShownName(paths.front());
  if (paths.size() > 1) name += " (+" + std::to_string(paths.size() - 1) + ")";
  return name + " - Kelvaro 360\u00ba";
}
