// Where things stand on the skins, in window coordinates: the skinned
// window's viewer, glyph buttons and progress strip, and the credits window's
// close button. The windows are built from these, and the tests that press
// the buttons and read the viewer and the strip on screen take them from here
// (the window's own tests pin each value).
#pragma once

#include "img360/fit_size.h"
#include "platform/core/types.h"

namespace skin {

// The skinned window.
inline constexpr int kMainWidth = 746, kMainHeight = 548;
inline constexpr TRect kViewer{79, 45, 79 + kViewerBox.Width, 45 + kViewerBox.Height};
inline constexpr TRect kAboutButton{644, 12, 669, 37};
inline constexpr TRect kMinimiseButton{674, 12, 699, 37};
inline constexpr TRect kExitButton{704, 12, 729, 37};
inline constexpr TRect kManualButton{45, 428, 70, 453};
inline constexpr TRect kAutoButton{45, 468, 70, 493};
// The progress cell as a template: where cell 1 stands lit; cell k stands
// k - 1 cell widths right of it, so cell 0 one width left.
inline constexpr TRect kProgressCell{111, 451, 111 + 16, 451 + 30};

// The credits window.
inline constexpr TRect kCreditsExitButton{265, 14, 290, 39};
inline constexpr TRect kCreditsCloseButton{77, 371, 201, 398};

// The middle of a rectangle, where a click on it goes.
constexpr TPoint Middle(const TRect& r) { return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; }

}  // namespace skin
