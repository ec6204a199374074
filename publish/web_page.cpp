#include "publish/web_page.h"

#include <mutex>

#include "img360/frame_decoder.h"
#include "jpeg/exif_orientation.h"
#include "jpeg/jpeg_compressor.h"
#include "platform/core/spread_over_threads.h"
#include "platform/core/usable_cpus.h"
#include "publish/frame_encoder.h"
#include "publish/played_frames.h"
#include "publish/web_names.h"
#include "publish/web_page_text.h"

namespace {

std::span<const std::uint8_t> Bytes(TMemoryStream& stream) { return {stream.Memory(), std::size_t(stream.Size())}; }

// The frame's datastream as the camera wrote it, unless it is stored turned:
// then decoded upright at its full size and encoded again, so that every
// browser shows it as the fitted frame stands. Held in `buffer`.
std::span<const std::uint8_t> FullSize(const TFrameSource& source, int index, int quality, TFrameDecoder& decoder,
                                       std::vector<std::uint8_t>& buffer) {
  const std::span<const std::uint8_t> datastream = source.Read(std::size_t(index), buffer);
  if (ExifOrientation(datastream) == TOrientation::Upright) return datastream;
  TMemoryStream image;
  decoder.DecodeFrame(datastream, image);
  image.SetPosition(0);
  TBitmap bitmap;
  bitmap.LoadFromStream(image);
  TMemoryStream encoded;
  EncodeJPEG(bitmap, quality, encoded);
  buffer.assign(encoded.Memory(), encoded.Memory() + encoded.Size());
  return buffer;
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

  // Each thread encodes the frame it takes up whole and writes it at once,
  // so that it holds one frame at a time; the store and the folder are
  // reached under the lock, the progress told in frames written.
  struct TThreadState {
    TFrameDecoder Decoder{nullptr};
    std::vector<std::uint8_t> Buffer;
  };
  const int total = spin.Count();
  const int threads = SpreadThreads(std::size_t(total), UsableCPUs());
  std::vector<TThreadState> states(static_cast<std::size_t>(threads));
  std::mutex lock;
  int written = 0;
  SpreadOverThreads(std::size_t(total), threads, [&](std::size_t at, int thread) {
    const int index = int(at);
    const int row = index / page.FramesPerRow, frame = index % page.FramesPerRow;
    const std::string file = WebFrameFile(name, row, frame, page.Rows, page.FramesPerRow);
    TPicture picture;
    {
      const std::lock_guard held(lock);
      store.SetCurrent(index);
      store.CopyCurrentTo(picture);
    }
    TMemoryStream encoded;
    EncodeJPEG(picture.Bitmap(), settings.Quality, encoded);
    TThreadState& state = states[std::size_t(thread)];
    const std::span<const std::uint8_t> full =
        settings.Zoom ? FullSize(source, index, settings.Quality, state.Decoder, state.Buffer)
                      : std::span<const std::uint8_t>();
    const std::lock_guard held(lock);
    if (index == page.StartRow * page.FramesPerRow) {
      page.Width = picture.Width();
      page.Height = picture.Height();
    }
    folder.Write(std::string(kWebFramesFolder) + "/" + file, Bytes(encoded));
    if (settings.Zoom) folder.Write(std::string(kWebZoomFolder) + "/" + file, full);
    if (progress) progress(++written, total);
  });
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
