// Writes a loaded spin as an offline web page: a folder holding index.html,
// the snippet for other pages (embed.html), the player script, every frame
// as the store holds it fitted for the web, encoded by the project's JPEG
// encoder on every CPU the process may use (one frame held per thread), and
// on request the full-size frames for zooming. Nothing in it is
// fetched but plain images, so that it works opened from the file system.
#pragma once

#include "img360/bitmap360.h"
#include "img360/frame_source.h"
#include "img360/spin_position.h"
#include "platform/core/replacing_folder.h"
#include "publish/export_spin.h"

// The store's frames (loaded fitted from `source`, which gives the zoom's
// full-size frames) into `folder`, which is committed; `name` names the
// frames' files (WebSpinName). The settings give the start row, the
// direction, the time of a turn, the quality and whether to zoom.
// EExportSetting for a row the spin does not have; the folder's and the
// encoder's failures pass on, the folder then left uncommitted.
TExportResult ExportWebPage(TBitmap360& store, const TSpinPosition& spin, const TFrameSource& source,
                            const TExportSettings& settings, TReplacingFolder& folder, const std::string& name,
                            const TExportProgress& progress = {});
