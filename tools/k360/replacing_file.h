// A file written under a temporary name beside its target and renamed over it
// only when complete, so a failed write never leaves a partial file behind.
#pragma once

#include <memory>
#include <string>

#include "streams.h"

class TReplacingFile {
 public:
  // Creates the temporary file; EFCreateError when it cannot.
  explicit TReplacingFile(std::string target);
  // Removes the temporary file unless Commit ran.
  ~TReplacingFile();
  TReplacingFile(const TReplacingFile&) = delete;
  TReplacingFile& operator=(const TReplacingFile&) = delete;

  TStream& Stream() { return *FStream; }
  // Closes the file and renames it to the target; EFCreateError on failure.
  void Commit();

 private:
  std::string FTarget;
  std::string FTemporary;
  std::unique_ptr<TFileStream> FStream;
  bool FCommitted = false;
};
