// Temporaries written beside their target and renamed over it when complete.
//
// Names: the target's name with a prefix and ".tmp-" and six characters
// mkstemp or mkdtemp fills in, the target's name cut where the whole would
// pass the longest name the folder's file system takes, so that any name the
// target may have still leaves room for its temporary.
//
// Leftovers: a writer holds an exclusive lock (flock) on its temporary from
// its creation until it is renamed or removed. The kernel lets go of the lock
// when the writer ends however it ends (SIGKILL and a crash included) and
// never before, so a temporary whose lock can be taken belongs to no living
// writer and is removed by the next write to the same place. A process id in
// the name would prove less: ids are reused, and mean nothing across pid
// namespaces or machines sharing a folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// "<folder>/<prefix><name, cut to fit>.tmp-XXXXXX".
std::string TemporaryPattern(const std::string& folder, const std::string& prefix, const std::string& name);

// Takes the lock on the temporary just made at `path`, open as `handle`.
// False when it was removed before the lock was taken (by another write's
// cleaning, which found it not yet held): make another.
bool HoldTemporary(int handle, const std::string& path);

// Removes what killed writers left of the temporaries named by `pattern`
// (files, or folders with what they hold): those whose lock is free. Never
// follows a link, never waits, leaves anything else of a matching name.
void RemoveStaleTemporaries(const std::string& pattern, bool folders);

// The parent folders of `folder` that do not exist yet, the deepest first:
// what a write that makes them removes again when it fails.
std::vector<std::filesystem::path> MissingParents(const std::filesystem::path& folder);
