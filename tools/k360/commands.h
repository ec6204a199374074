// The tool's subcommands. Each returns the exit status: 0 done, 1 a failed
// input (said on standard error). Wrong usage raises EUsage (status 2), as the
// option parser does.
#pragma once

#include <string>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/option_parser.h"

using TArgs = std::vector<std::string>;

int RunPack(const TArgs& args);
int RunInfo(const TArgs& args);
int RunUnpack(const TArgs& args);
int RunVerify(const TArgs& args);
int RunThumbnail(const TArgs& args);
int RunExport(const TArgs& args);
int RunFix(const TArgs& args);

// Says "k360: text" on standard error and returns 1.
int Fail(const std::string& text);
// Says "k360: FILE: cannot be written: " and the system's reason (a full
// disk: "No space left on device"), and returns 1.
int FailWrite(const std::string& fileName, const EWriteError& failure);
