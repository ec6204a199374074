/*
 * Cuts the extension from a path and lower-cases it, so that extensions compare without regard to
 * case.
 */
#include "platform/core/file_names.h"

#include <algorithm>
#include <cctype>

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return lower;
}

}  // namespace

std::string FileExtension(std::string_view fileName) {
  std::size_t slash = fileName.find_last_of('/');
  std::size_t dot = fileName.find_last_of('.');
  // In "a.b/c" the dot at 1 lies before the slash at 3, so it belongs to a folder.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return "";
  return Lower(fileName.substr(dot + 1));
}

bool HasFileExtension(std::string_view fileName, std::initializer_list<std::string_view> extensions) {
  const std::string extension = FileExtension(fileName);
  // A name without an extension never matches, even if the list holds "".
  return !extension.empty() && std::find(extensions.begin(), extensions.end(), extension) != extensions.end();
}

std::string NormalExtension(std::string_view extension) {
  if (!extension.empty() && extension.front() == '.') extension.remove_prefix(1);
  return Lower(extension);
}
