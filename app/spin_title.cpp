#include "app/spin_title.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The name a user knows a path by: a folder's own name even with a trailing
// separator.
std::string ShownName(const std::string& path) {
  fs::path p(path);
  if (p.filename().empty()) p = p.parent_path();
  std::string name = p.filename().string();
  return name.empty() ? path : name;
}

}  // namespace

std::string SpinTitle(const std::vector<std::string>& paths) {
  std::string name = paths.empty() ? std::string() : ShownName(paths.front());
  if (paths.size() > 1) name += " (+" + std::to_string(paths.size() - 1) + ")";
  return name + " - Kelvaro 360\u00ba";
}
