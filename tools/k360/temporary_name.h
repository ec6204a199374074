// The name of a temporary written beside its target: the target's name with a
// prefix and ".tmp-" and six characters mkstemp or mkdtemp fills in, the
// target's name cut where the whole would pass the longest name the folder's
// file system takes, so that any name the target may have still leaves room
// for its temporary.
#pragma once

#include <string>

// "<folder>/<prefix><name, cut to fit>.tmp-XXXXXX".
std::string TemporaryPattern(const std::string& folder, const std::string& prefix, const std::string& name);
