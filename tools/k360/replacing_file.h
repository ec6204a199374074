// A file written under a temporary name beside its target and renamed over it
// only when complete and on disk, so a failed or interrupted write never
// leaves a partial file behind: the temporary is removed when the object goes
// and also when the program is ended by SIGINT or SIGTERM; one left by a
// writer killed outright is removed by the next write of the same target
// (tools/k360/temporaries.h).
#pragma once

#include <memory>
#include <string>

#include "platform/core/streams.h"

class TReplacingFile {
 public:
  // Creates the temporary file, new and private (O_EXCL), and removes those
  // of earlier writes whose writers are gone; EFCreateError when it cannot.
  explicit TReplacingFile(std::string target);
  // Removes the temporary file unless Commit ran.
  ~TReplacingFile();
  TReplacingFile(const TReplacingFile&) = delete;
  TReplacingFile& operator=(const TReplacingFile&) = delete;

  TStream& Stream();
  // Writes the file to disk (fsync), gives it the mode a plain create would,
  // closes it and renames it to the target; EFCreateError on failure.
  void Commit();

  // The temporary's name while it exists.
  const std::string& TemporaryName() const { return FTemporary; }

 private:
  std::string FTarget;
  std::string FTemporary;
  std::unique_ptr<TFileStream> FStream;
  int FSlot = -1;  // where the signal handler finds the temporary's name
  bool FCommitted = false;
};
