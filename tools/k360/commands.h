// The tool's subcommands. Each returns the exit status: 0 done, 1 a failed
// input (said on standard error). Wrong usage raises EUsage (status 2).
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

class EUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using TArgs = std::vector<std::string>;

int RunPack(const TArgs& args);
int RunInfo(const TArgs& args);
int RunUnpack(const TArgs& args);
int RunVerify(const TArgs& args);
int RunThumbnail(const TArgs& args);

// Says "k360: text" on standard error and returns 1.
int Fail(const std::string& text);

struct TFrameSize;
// Takes "--fit WxH" (or "--fit=WxH") out of the arguments: the box frames are
// kept fitted to, 0 x 0 without the option. A size that is not two whole
// numbers of at least 1 raises EUsage.
TFrameSize TakeFitOption(TArgs& args);
