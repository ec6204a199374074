// A folder written under a temporary name beside its target and put in place
// only when whole, so that a failed or interrupted write leaves nothing
// behind and an older target as it was. The temporary is held as
// platform/core/temporaries.h says: what a killed writer left is removed by
// the next write to the same place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

class TReplacingFolder {
 public:
  // Makes the temporary folder (and the target's missing parents). A target
  // that exists is taken only when it is a folder, not a link, that is empty
  // or holds a file named `mark` (one an earlier write of the same kind
  // made), so that a folder of the user's own is never replaced; otherwise,
  // and when the temporary cannot be made, EFCreateError naming the target.
  TReplacingFolder(std::filesystem::path target, std::string mark);
  // Removes the temporary, and the parents made for it, unless Commit ran.
  ~TReplacingFolder();
  TReplacingFolder(const TReplacingFolder&) = delete;
  TReplacingFolder& operator=(const TReplacingFolder&) = delete;

  // A new file at `name` under the folder ("zoom/a_01_01.jpg": its folders
  // made first); EFCreateError or EWriteError naming the file under the target.
  void Write(const std::string& name, std::span<const std::uint8_t> bytes);
  void Write(const std::string& name, std::string_view text);

  // Writes the files to disk and puts the folder in place: a target that
  // exists is swapped with it at once, then removed.
  void Commit();

  const std::filesystem::path& Target() const { return FTarget; }

 private:
  struct TLock {
    int Handle = -1;
    void Close();
    ~TLock() { Close(); }
  };

  void CheckTarget() const;

  std::filesystem::path FTarget;
  std::string FMark;
  TLock FLock;  // held from the temporary's making until it is renamed or removed
  std::filesystem::path FTemporary;
  std::vector<std::filesystem::path> FFolders;      // made under the temporary
  std::vector<std::filesystem::path> FMadeParents;  // the target's parents this made, the deepest first
  bool FCommitted = false;
};
