/*
 * Converts QImages to the class library's bitmaps and saves bitmaps or raw bytes to files. The
 * 24-bit path copies the pixels; the 8-bit path first builds a palette by median cut and then maps
 * each pixel to its nearest entry. An optional key colour is left out of the colour statistics,
 * gets the last palette entry, and is matched only by pixels that equal it exactly.
 * MedianCutPalette and ToBitmap8 both depend on that last position.
 */
#include "tools/assetgen/raster.h"

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>

#include "platform/core/palette.h"
#include "platform/core/streams.h"

namespace {

struct Weighted {
  std::array<int, 3> C;  // red, green, blue
  std::int64_t Count;
};

// A group of colours that will share one palette entry. It must not be empty: WidestChannel
// dereferences the smallest and largest element, and Mean divides by the pixel count.
struct Box {
  std::vector<Weighted> Colours;
  int WidestChannel(int* range) const {
    int best = 0;
    *range = -1;
    for (int ch = 0; ch < 3; ++ch) {
      auto [lo, hi] = std::minmax_element(Colours.begin(), Colours.end(),
                                          [ch](const Weighted& a, const Weighted& b) { return a.C[ch] < b.C[ch]; });
      int r = hi->C[ch] - lo->C[ch];
      // Starting from -1 lets red be taken even when its range is 0; on a tie the earlier channel
      // stays.
      if (r > *range) {
        *range = r;
        best = ch;
      }
    }
    return best;
  }
  TRGBQuad Mean() const {
    std::array<std::int64_t, 3> sum{};
    std::int64_t n = 0;
    for (const Weighted& w : Colours) {
      for (int ch = 0; ch < 3; ++ch) sum[ch] += std::int64_t(w.C[ch]) * w.Count;
      n += w.Count;
    }
    // Adding n / 2 rounds to the nearest value: three pixels of 10 and one of 13 sum to 43, and
    // (43 + 2) / 4 gives 11.
    auto avg = [&](int ch) { return std::uint8_t((sum[ch] + n / 2) / n); };
    return {avg(2), avg(1), avg(0), 0};
  }
};

std::map<QRgb, std::int64_t> Histogram(const QImage& image, std::optional<QRgb> key) {
  std::map<QRgb, std::int64_t> counts;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      // Alpha is forced to opaque so that pixels differing only in alpha count as one colour; the
      // key is compared in the same form.
      QRgb c = image.pixel(x, y) | 0xFF000000u;
      if (key && c == (*key | 0xFF000000u)) continue;
      ++counts[c];
    }
  return counts;
}

}  // namespace

std::unique_ptr<TBitmap> ToBitmap24(const QImage& image) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(TPixelFormat::pf24bit);
  bitmap->SetSize(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y) {
    std::uint8_t* row = bitmap->ScanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      QRgb c = image.pixel(x, y);
      row[3 * x] = std::uint8_t(qBlue(c));
      row[3 * x + 1] = std::uint8_t(qGreen(c));
      row[3 * x + 2] = std::uint8_t(qRed(c));
    }
  }
  return bitmap;
}

std::vector<TRGBQuad> MedianCutPalette(const QImage& image, int entries, std::optional<QRgb> key) {
  // The key uses up one entry: 141 with a key leaves 140 to fill.
  const int wanted = entries - (key ? 1 : 0);
  std::vector<Weighted> all;
  for (auto [c, n] : Histogram(image, key)) all.push_back({{qRed(c), qGreen(c), qBlue(c)}, n});

  std::vector<Box> boxes;
  if (!all.empty()) boxes.push_back({all});
  while (int(boxes.size()) < wanted) {
    // Split the box with the widest spread of colours.
    int pick = -1, pickRange = 0, channel = 0;
    for (int i = 0; i < int(boxes.size()); ++i) {
      int range;
      int ch = boxes[std::size_t(i)].WidestChannel(&range);
      // A box with a single colour can't be split. The range must also beat 0, so each split has
      // colours that differ in the chosen channel.
      if (boxes[std::size_t(i)].Colours.size() > 1 && range > pickRange) {
        pick = i;
        pickRange = range;
        channel = ch;
      }
    }
    if (pick < 0) break;  // every box holds one colour
    std::vector<Weighted> colours = std::move(boxes[std::size_t(pick)].Colours);
    std::sort(colours.begin(), colours.end(),
              [channel](const Weighted& a, const Weighted& b) { return a.C[channel] < b.C[channel]; });
    std::int64_t total = 0, half = 0;
    for (const Weighted& w : colours) total += w.Count;
    // Cuts near the middle of the pixels, not of the colours. Counts 1, 1, 5, 1 total 8, and
    // adding the 5 would pass 4, so the cut falls after two colours. The loop leaves at least one
    // colour for the second box and the max below leaves one for the first: counts 9, 1 would
    // otherwise cut at 0.
    std::size_t cut = 0;
    while (cut + 1 < colours.size() && half + colours[cut].Count <= total / 2) half += colours[cut++].Count;
    cut = std::max<std::size_t>(cut, 1);
    boxes[std::size_t(pick)].Colours.assign(colours.begin(), colours.begin() + std::ptrdiff_t(cut));
    boxes.push_back({std::vector<Weighted>(colours.begin() + std::ptrdiff_t(cut), colours.end())});
  }

  std::vector<TRGBQuad> palette;
  for (const Box& b : boxes) palette.push_back(b.Mean());
  // Unused entries, so the table has its fixed size: greys not already there.
  for (int level = 0; int(palette.size()) < wanted; level = (level + 37) % 256) {
    TRGBQuad grey{std::uint8_t(level), std::uint8_t(level), std::uint8_t(level), 0};
    if (std::find(palette.begin(), palette.end(), grey) == palette.end()) palette.push_back(grey);
  }
  if (key) palette.push_back(QuadOfColor(RGBColor(qRed(*key), qGreen(*key), qBlue(*key))));
  return palette;
}

std::unique_ptr<TBitmap> ToBitmap8(const QImage& image, int entries, std::optional<QRgb> key) {
  std::vector<TRGBQuad> palette = MedianCutPalette(image, entries, key);
  // The matcher doesn't see the key, so a picture colour close to it can't turn transparent.
  std::vector<TRGBQuad> choices(palette.begin(), palette.end() - (key ? 1 : 0));
  TColorMatcher matcher(choices);

  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(TPixelFormat::pf8bit);
  bitmap->SetPalette(palette);
  bitmap->SetSize(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y) {
    std::uint8_t* row = bitmap->ScanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      QRgb c = image.pixel(x, y) | 0xFF000000u;
      if (key && c == (*key | 0xFF000000u))
        row[x] = std::uint8_t(palette.size() - 1);
      else
        row[x] = matcher.Index({std::uint8_t(qBlue(c)), std::uint8_t(qGreen(c)), std::uint8_t(qRed(c)), 0});
    }
  }
  return bitmap;
}

// The stream lives only within the call, here and in SaveBytes, so it is gone before main goes on
// to read the files back.
void SaveBitmap(TBitmap& bitmap, const std::filesystem::path& path) {
  TFileStream file(path.string(), TFileMode::fmCreate);
  bitmap.SaveToStream(file);
}

void SaveBytes(const std::vector<std::uint8_t>& bytes, const std::filesystem::path& path) {
  TFileStream file(path.string(), TFileMode::fmCreate);
  file.WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
}
