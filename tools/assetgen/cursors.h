// The hand cursors (.cur) and the program icon (.ico), in the window system's
// own file formats.
#pragma once

#include <QImage>
#include <cstdint>
#include <vector>

// 32 x 32 pictures with alpha: white inside, black outline, transparent around.
QImage OpenHand();
QImage ClosedHand();
// The icon drawn at one size, with alpha.
QImage ProgramIcon(int size);

// A one-image cursor file: 1-bit colour and transparency masks and a hot spot.
std::vector<std::uint8_t> CursorFile(const QImage& picture, int hotX, int hotY);
// An icon file of 16 x 16 and 32 x 32 images, each in 16 and in 256 colours.
std::vector<std::uint8_t> IconFile(const QImage& small, const QImage& large);
