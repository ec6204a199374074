#include "img360/frame_files.h"

#include <algorithm>

#include "img360/natural_order.h"
#include "platform/core/file_names.h"

namespace fs = std::filesystem;

bool IsJPEGName(const fs::path& path) { return HasFileExtension(path.string(), {"jpg", "jpeg"}); }

std::vector<std::string> FolderFrameFiles(const std::string& folder,
                                          std::initializer_list<std::string_view> extensions) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    std::error_code error;
    if (entry.is_regular_file(error) && HasFileExtension(entry.path().string(), extensions))
      names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end(), NaturalLess);
  std::vector<std::string> files;
  files.reserve(names.size());
  for (const std::string& name : names) files.push_back((fs::path(folder) / name).string());
  return files;
}
