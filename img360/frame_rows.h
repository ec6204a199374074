// Spins shot in several rows, told from the names of their files or folders:
// a folder of row folders, or files whose names carry two numbers, the row
// and then the frame (shoe_2_07.jpg, r2-f07.jpg).
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "img360/spin_trailer.h"
#include "platform/core/exceptions.h"

// Rows of unequal length: the row named (its number or its folder), its
// frames and the first row's.
class EUnequalRows : public Exception {
 public:
  EUnequalRows(std::string row, std::size_t frames, std::size_t first)
      : Exception("Row " + row + " has " + std::to_string(frames) + " frames and the first row has " +
                  std::to_string(first) + ": the rows of a spin must all have as many frames"),
        FRow(std::move(row)),
        FFrames(frames),
        FFirst(first) {}
  const std::string& Row() const { return FRow; }
  std::size_t Frames() const { return FFrames; }
  std::size_t FirstRowFrames() const { return FFirst; }

 private:
  std::string FRow;
  std::size_t FFrames;
  std::size_t FFirst;
};

struct TRowAndFrame {
  long long Row = 0;
  long long Frame = 0;
  friend bool operator==(const TRowAndFrame&, const TRowAndFrame&) = default;
};

// The last two runs of digits in the name (without its folder and extension);
// none when it carries fewer than two.
std::optional<TRowAndFrame> RowAndFrameOf(const std::string& path);

// Files and how they lie in rows.
struct TRowedFiles {
  std::vector<std::string> Files;  // row after row
  TSpinLayout Layout;              // one row of all the files when there are no rows
};

// Rows from the numbers the files' names carry, in order of the row number,
// each row's frames in order of their number. Files whose names do not all
// carry two numbers, or that make one row, stay one row in the order given.
// Rows of unequal length raise an Exception naming the row.
TRowedFiles RowsByName(const std::vector<std::string>& files);

// Rows that are given whole (a folder of row folders, in order), checked to be
// of equal length (an Exception names the first row that is not).
TRowedFiles RowsGiven(const std::vector<std::vector<std::string>>& rows, const std::vector<std::string>& names);

// The folder's folders as rows: the image files of each (with one of the
// extensions, as FolderFrameFiles takes them), one row per folder in natural
// order of the folders' names, folders without such files skipped; checked as
// RowsGiven checks them. No files at all: an empty list. A folder that cannot
// be read raises std::filesystem::filesystem_error.
TRowedFiles RowFolders(const std::string& folder, std::initializer_list<std::string_view> extensions = {"jpg", "jpeg"});
