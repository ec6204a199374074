/*
 * Turns one folder, without descending into it, into a sorted list of frame paths. Entries are
 * filtered by extension first and by status second, so a warning goes out just for an entry that
 * is named like a frame but is not a regular file. Names are sorted bare and joined to the folder
 * afterwards.
 */
#include "img360/frame_files.h"

#include <algorithm>

#include "img360/natural_order.h"
#include "platform/core/dialogs.h"
#include "platform/core/file_names.h"

namespace fs = std::filesystem;

namespace {

// What an entry with a frame's name is when it is no file to read, told from
// its status alone (nothing is opened: a FIFO would block).
std::string WhatItIs(const fs::directory_entry& entry, const fs::file_status& status) {
  std::error_code error;
  const bool link = entry.is_symlink(error);
  const std::string what = fs::is_directory(status)                                     ? "a folder"
                           : fs::is_fifo(status)                                        ? "a named pipe (FIFO)"
                           : fs::is_character_file(status) || fs::is_block_file(status) ? "a device"
                           : fs::is_socket(status)                                      ? "a socket"
                           : !fs::exists(status)                                        ? "nothing"
                                                                                        : "no regular file";
  // The status is that of a link's target, so a link whose target is gone reads "a link to
  // nothing".
  return link ? "a link to " + what : what;
}

}  // namespace

bool IsJPEGName(const fs::path& path) { return HasFileExtension(path.string(), {"jpg", "jpeg"}); }

std::vector<std::string> FolderFrameFiles(const std::string& folder,
                                          std::initializer_list<std::string_view> extensions) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
    if (!HasFileExtension(entry.path().string(), extensions)) continue;
    std::error_code error;
    // Follows links, so a link to a regular file counts as a file. A failing query sets the error
    // instead of throwing, and the entry ends in the warning.
    const fs::file_status status = entry.status(error);
    if (fs::is_regular_file(status))
      names.push_back(entry.path().filename().string());
    else
      ShowWarning(entry.path().string() + ": skipped: " + WhatItIs(entry, status) + ", not a file");
  }
  // Directory iteration has no specified order; this sort makes the result repeatable.
  std::sort(names.begin(), names.end(), NaturalLess);
  std::vector<std::string> files;
  files.reserve(names.size());
  for (const std::string& name : names) files.push_back((fs::path(folder) / name).string());
  return files;
}
