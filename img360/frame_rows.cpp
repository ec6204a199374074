/*
 * Arranges frame files into rows of equal length, taken either from the last two numbers in each
 * file name or from the subfolders of a folder. Both ways end in RowsGiven, which lays the rows
 * end to end in one list and throws when their lengths differ. File names that do not yield at
 * least two rows give a single flat row instead.
 */
#include "img360/frame_rows.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

#include "img360/frame_files.h"
#include "img360/natural_order.h"
#include "platform/core/exceptions.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A row named by its number or its folder.
[[noreturn]] void UnequalRow(const std::string& row, std::size_t frames, std::size_t first) {
  throw EUnequalRows(row, frames, first);
}

}  // namespace

std::optional<TRowAndFrame> RowAndFrameOf(const std::string& path) {
  const std::string name = std::filesystem::path(path).stem().string();
  std::vector<long long> numbers;
  for (std::size_t i = 0; i < name.size();) {
    if (!IsDigit(name[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < name.size() && IsDigit(name[end])) ++end;
    // More digits than a row or frame number has are no such number.
    if (end - i > 9) return std::nullopt;
    // At most nine digits get here, so the conversion cannot overflow.
    numbers.push_back(std::stoll(name.substr(i, end - i)));
    i = end;
  }
  if (numbers.size() < 2) return std::nullopt;
  // The last two numbers count and earlier ones are ignored: "v3_02_015.jpg" gives row 2, frame
  // 15.
  return TRowAndFrame{numbers[numbers.size() - 2], numbers.back()};
}

TRowedFiles RowsByName(const std::vector<std::string>& files) {
  TRowedFiles flat{files, {1, std::int32_t(files.size()), 0, false}};
  // Keyed by value, so rows come out in ascending order and "2" and "02" fall into the same row.
  std::map<long long, std::vector<std::pair<long long, std::string>>> rows;
  for (const std::string& file : files) {
    const std::optional<TRowAndFrame> numbers = RowAndFrameOf(file);
    // One file without two usable numbers makes the whole list flat, in the order given.
    if (!numbers) return flat;
    rows[numbers->Row].push_back({numbers->Frame, file});
  }
  if (rows.size() < 2) return flat;
  std::vector<std::vector<std::string>> ordered;
  std::vector<std::string> names;
  for (auto& [row, frames] : rows) {
    // Files with the same frame number are all kept, ordered by their paths.
    std::stable_sort(frames.begin(), frames.end(), [](const auto& a, const auto& b) {
      return a.first != b.first ? a.first < b.first : NaturalLess(a.second, b.second);
    });
    ordered.emplace_back();
    for (auto& frame : frames) ordered.back().push_back(std::move(frame.second));
    names.push_back(std::to_string(row));
  }
  return RowsGiven(ordered, names);
}

TRowedFiles RowsGiven(const std::vector<std::vector<std::string>>& rows, const std::vector<std::string>& names) {
  TRowedFiles rowed;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The first row sets the length for the others. The names must run parallel to the rows, as
    // the error takes its name by the same index.
    if (rows[i].size() != rows.front().size()) UnequalRow(names[i], rows[i].size(), rows.front().size());
    rowed.Files.insert(rowed.Files.end(), rows[i].begin(), rows[i].end());
  }
  rowed.Layout = {std::int32_t(rows.size()), rows.empty() ? 0 : std::int32_t(rows.front().size()), 0, false};
  return rowed;
}

TRowedFiles RowFolders(const std::string& folder, std::initializer_list<std::string_view> extensions) {
  std::vector<std::string> names;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(folder)) {
    std::error_code error;
    if (entry.is_directory(error)) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end(), NaturalLess);
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> rowNames;
  for (const std::string& name : names) {
    std::vector<std::string> files = FolderFrameFiles((std::filesystem::path(folder) / name).string(), extensions);
    // A subfolder without matching files is no row, so it cannot cause an unequal-rows error. Its
    // name is left out too, which keeps both lists in step.
    if (files.empty()) continue;
    rows.push_back(std::move(files));
    rowNames.push_back(name);
  }
  if (rows.empty()) return {};
  return RowsGiven(rows, rowNames);
}
