// The tool's subcommands. Each returns the exit status: 0 done, 1 a failed
// input (said on standard error). Wrong usage raises EUsage (status 2), as the
// option parser does.
#pragma once

#include <string>
#include <vector>

#include "platform/core/option_parser.h"

using TArgs = std::vector<std::string>;

int RunPack(const TArgs& args);
int RunInfo(const TArgs& args);
int RunUnpack(const TArgs& args);
int RunVerify(const TArgs& args);
int RunThumbnail(const TArgs& args);
int RunExport(const TArgs& args);

// Says "k360: text" on standard error and returns 1.
int Fail(const std::string& text);
