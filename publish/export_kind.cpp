/*
 * Picks the kind of an export from its output's name, and the default box, canvas size and wording
 * that go with a kind. The functions are lookups that keep no state and raise nothing of their
 * own, so a name with an unknown ending is no error but a web page.
 */
#include "publish/export_kind.h"

#include "platform/core/file_names.h"

TExportKind ExportKindOf(std::string_view output) {
  const std::string extension = FileExtension(output);
  if (extension == "mp4") return TExportKind::MP4;
  if (extension == "webm") return TExportKind::WebM;
  if (extension == "webp") return TExportKind::WebP;
  if (extension == "gif") return TExportKind::GIF;
  return TExportKind::WebPage;
}

bool IsVideo(TExportKind kind) { return kind == TExportKind::MP4 || kind == TExportKind::WebM; }

TFrameSize DefaultExportBox(TExportKind kind) {
  switch (kind) {
    case TExportKind::MP4:
    case TExportKind::WebM:
      return {1920, 1080};
    case TExportKind::WebP:
    case TExportKind::GIF:
      return {800, 800};
    case TExportKind::WebPage:
      // The switch has no default, so a compiler that warns about switches can point out a kind
      // added later and not handled here.
      break;
  }
  return {1600, 1600};
}

// For a video 801 x 601 becomes 800 x 600, clearing the lowest bit of each side, and a side of 1
// grows to 2.
TFrameSize EncodedCanvas(TExportKind kind, TFrameSize frame) {
  if (!IsVideo(kind)) return frame;
  // At least 2 x 2: one block of the halved colour planes.
  return {frame.Width < 2 ? 2 : frame.Width & ~1, frame.Height < 2 ? 2 : frame.Height & ~1};
}

const char* ExportKindName(TExportKind kind) {
  switch (kind) {
    case TExportKind::MP4:
      return "MP4 video";
    case TExportKind::WebM:
      return "WebM video";
    case TExportKind::WebP:
      return "animated WebP";
    case TExportKind::GIF:
      return "animated GIF";
    case TExportKind::WebPage:
      break;
  }
  return "web page";
}
