// The image files a folder holds, as frames of one turn: in the order people
// number them, the same for the viewer and for k360 pack.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// A name ending in .jpg or .jpeg, in any case.
bool IsJPEGName(const std::filesystem::path& path);

// The regular files of the folder whose extension is one of the extensions
// (lower case, no dot; JPEG names by default), as paths under it, in natural
// order of their names; other files and subfolders are skipped, and an entry
// of such a name that is no file (a folder, a FIFO, a link to a device) is
// named in a warning, never opened. An empty list when there are none; a
// folder that cannot be read raises std::filesystem::filesystem_error.
std::vector<std::string> FolderFrameFiles(const std::string& folder,
                                          std::initializer_list<std::string_view> extensions = {"jpg", "jpeg"});
