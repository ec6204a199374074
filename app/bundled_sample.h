// Where the program finds the spin it shows when it is given none.
#pragma once

#include <filesystem>

// panorama.360 beside the program when it is there (the build tree, or a copy
// the user put there); otherwise the sample installed with the program under
// the data folder, when that is there; otherwise the one beside the program
// again, so that the message for a missing file names it as always.
std::filesystem::path BundledSamplePath(const std::filesystem::path& programFolder);
