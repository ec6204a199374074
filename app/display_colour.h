// The profile the program's windows show frames in: the display's, read
// once from the window system, or sRGB.
#pragma once

#include <memory>

#include "img360/colour_rows.h"

std::shared_ptr<const TColourTarget> DisplayColour();
