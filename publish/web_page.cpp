#include "publish/web_page.h"

#include "img360/frame_decoder.h"
#include "jpeg/exif_orientation.h"
#include "jpeg/jpeg_compressor.h"
#include "publish/frame_encoder.h"
#include "publish/played_frames.h"
#include "publish/web_names.h"
#include "publish/web_page_text.h"

namespace {

std::span<const std::uint8_t> Bytes(TMemoryStream& stream) { return {stream.Memory(), std::size_t(stream.Size())}; }

// The frame's datastream as the camera wrote it, unless it is stored turned:
// then decoded upright at its full size and encoded again, so that every
// browser shows it as the fitted frame stands.
void WriteFullSize(const TFrameSource& source, int index, int quality, TFrameDecoder& decoder,
                   std::vector<std::uint8_t>& buffer, TReplacingFolder& folder, const std::string& file) {
  const std::span<const std::uint8_t> datastream = source.Read(std::size_t(index), buffer);
  if (ExifOrientation(datastream) == TOrientation::Upright) {
    folder.Write(file, datastream);
    return;
  }
  TMemoryStream image;
  decoder.DecodeFrame(datastream, image);
  image.SetPosition(0);
  TBitmap bitmap;
  bitmap.LoadFromStream(image);
  TMemoryStream encoded;
  EncodeJPEG(bitmap, quality, encoded);
  folder.Write(file, Bytes(encoded));
}

}  // namespace

TExportResult ExportWebPage(TBitmap360& store, const TSpinPosition& spin, const TFrameSource& source,
                            const TExportSettings& settings, TReplacingFolder& folder, const std::string& name,
                            const TExportProgress& progress) {
  if (spin.Count() <= 0) throw EExportWrite(folder.Target().string() + ": the spin has no frames");
  TWebSpin page;
  page.Name = name;
  page.Rows = spin.Rows();
  page.FramesPerRow = spin.FramesPerRow();
  page.StartRow = PlayedRows(spin, settings).front();
  page.Reversed = spin.Reversed() != settings.Reverse;
  page.SecondsPerTurn = settings.SecondsPerTurn;
  page.Zoom = settings.Zoom;

  TPicture picture;
  TMemoryStream encoded;
  TFrameDecoder decoder(nullptr);
  std::vector<std::uint8_t> buffer;
  const int total = spin.Count();
  for (int index = 0; index < total; ++index) {
    const int row = index / page.FramesPerRow, frame = index % page.FramesPerRow;
    const std::string file = WebFrameFile(name, row, frame, page.Rows, page.FramesPerRow);
    store.SetCurrent(index);
    store.CopyCurrentTo(picture);
    if (index == page.StartRow * page.FramesPerRow) {
      page.Width = picture.Width();
      page.Height = picture.Height();
    }
    encoded.Clear();
    EncodeJPEG(picture.Bitmap(), settings.Quality, encoded);
    folder.Write(std::string(kWebFramesFolder) + "/" + file, Bytes(encoded));
    if (settings.Zoom)
      WriteFullSize(source, index, settings.Quality, decoder, buffer, folder, std::string(kWebZoomFolder) + "/" + file);
    if (progress) progress(index + 1, total);
  }
  folder.Write(kWebPlayerFile, std::string_view(WebPlayerScript()));
  folder.Write(kWebPageFile, WebPageHtml(page));
  folder.Write(kWebEmbedFile, WebEmbedHtml(page));
  folder.Commit();

  TExportResult result;
  result.Canvas = {page.Width, page.Height};
  result.Frames = total;
  result.Seconds = settings.SecondsPerTurn;
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.Target(), error))
    if (entry.is_regular_file(error)) result.Bytes += std::int64_t(entry.file_size(error));
  return result;
}
