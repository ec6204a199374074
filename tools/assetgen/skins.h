// The window skins.
#pragma once

#include <QImage>

#include "tools/assetgen/shapes.h"

// Where the main window's controls sit; the skin leaves wells for them.
namespace layout {
inline const QRect kViewer{79, 45, 640, 480};
inline const QPoint kTitleButtons[] = {{644, 12}, {674, 12}, {704, 12}};
inline const QPoint kModeButtons[] = {{45, 428}, {45, 468}};
inline const QRect kCreditsSmallClose{265, 14, 25, 25};
inline const QRect kCreditsWideClose{77, 371, 124, 27};
}  // namespace layout

QImage MainSkin(const TOutline& outline);
QImage CreditsSkin(const TOutline& outline);
