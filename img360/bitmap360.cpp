#include "bitmap360.h"

#include <exception>
#include <filesystem>
#include <new>

#include "bitmap.h"
#include "container360.h"
#include "dialogs.h"
#include "exceptions.h"
#include "fit_size.h"
#include "frame_decoder.h"
#include "gdi.h"

void TBitmap360::LoadFromFile(const std::string& fileName) {
  Clear();
  TMemoryStream image;
  TMemoryStream datastream;
  try {
    image.LoadFromFile(fileName);
  } catch (const std::exception&) {  // missing, unreadable, or too big for memory
    ShowMessage("No se pudo abrir el fichero: \r\r" + fileName);
    throw EAbort();
  }

  image.SetPosition(0);
  std::int32_t count = ReadFrameCount(image);
  try {
    FFrames.resize(std::size_t(count));
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  }
  std::int64_t held = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    // The entry exists before anything of its record is read, so whatever
    // fails leaves the failing frame empty and those after it absent.
    auto& frame = FFrames[std::size_t(i)];
    frame = NewFrameStream();
    ReadFrameData(image, ReadFrameLength(image), datastream);
    DecodeInto(datastream, *frame);
    held += frame->Size();
    if (held > FLoadBudget) {
      frame = NewFrameStream();
      throw EOutOfMemory();
    }
    SetCurrent(i);
    if (OnImageLoaded) {
      OnImageLoaded(this);
      // A handler must not change the frame list; if one did, stop before
      // touching entries that are gone.
      if (Count() != count) throw EInvalidOperation("Frame list changed while loading");
    }
  }
}

void TBitmap360::LoadFromJPEGFiles(const std::vector<std::string>& files) {
  Clear();
  if (files.size() >= std::size_t(kContainerCountLimit)) throw ERangeError();
  const auto count = std::int32_t(files.size());
  try {
    FFrames.resize(std::size_t(count));
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory();
  }
  TMemoryStream datastream;
  std::int64_t held = 0;
  for (std::int32_t i = 0; i < count; ++i) {
    const std::string& file = files[std::size_t(i)];
    auto& frame = FFrames[std::size_t(i)];
    frame = NewFrameStream();
    try {
      datastream.LoadFromFile(file);
    } catch (const std::exception&) {  // gone, unreadable, or too big for memory
      ShowMessage("No se pudo abrir el fichero: \r\r" + file);
      throw EAbort();
    }
    datastream.SetPosition(0);
    try {
      DecodeInto(datastream, *frame);
    } catch (const Exception& e) {
      throw Exception(std::filesystem::path(file).filename().string() + ": " + e.Message());
    }
    held += frame->Size();
    if (held > FLoadBudget) {
      frame = NewFrameStream();
      throw EOutOfMemory();
    }
    SetCurrent(i);
    if (OnImageLoaded) {
      OnImageLoaded(this);
      if (Count() != count) throw EInvalidOperation("Frame list changed while loading");
    }
  }
}

void TBitmap360::ReplaceFrame(TStream& source, bool decode, int index) {
  if (index >= Count()) {
    AddFrame(source, decode);
    return;
  }
  if (index < 0) throw EListError();
  FFrames[std::size_t(index)] = MakeFrame(source, decode);
}

void TBitmap360::AddFrame(TStream& source, bool decode) {
  auto frame = MakeFrame(source, decode);
  FFrames.push_back(std::move(frame));
  Last();
}

void TBitmap360::CopyCurrentTo(TPicture& picture) {
  if (Count() == 0) return;
  TMemoryStream* frame = FFrames[std::size_t(Current())].get();
  if (!frame) {
    TMemoryStream nothing;
    picture.Bitmap().LoadFromStream(nothing);
    return;
  }
  frame->SetPosition(0);
  picture.Bitmap().LoadFromStream(*frame);
}

void TBitmap360::ResizeFrames(int width, int height) {
  for (int i = 0; i < Count(); ++i) {
    SetCurrent(i);
    auto& frame = FFrames[std::size_t(i)];
    if (frame && frame->Size() > 0) {
      frame->SetPosition(0);
      FPicture->Bitmap().LoadFromStream(*frame);
      std::unique_ptr<TBitmap> stretched = StretchBitmap(FPicture->Bitmap(), width, height);
      // A fresh stream: the frame holds exactly the new image, and a failure
      // keeps the old one.
      auto resized = NewFrameStream();
      stretched->SaveToStream(*resized);
      frame = std::move(resized);
    }
    if (OnImageResized) OnImageResized(this);
  }
}

std::unique_ptr<TMemoryStream> TBitmap360::MakeFrame(TStream& source, bool decode) {
  source.SetPosition(0);
  auto frame = NewFrameStream();
  if (decode) {
    DecodeInto(source, *frame);
  } else {
    frame->CopyFrom(source, 0);
  }
  return frame;
}

void TBitmap360::SetFitBox(int width, int height) {
  if (!IsFitBox(width, height)) throw ERangeError();
  FFitWidth = width;
  FFitHeight = height;
  FDecompressor->SetFitBox(width, height);
}

void TBitmap360::DecodeInto(TStream& datastream, TMemoryStream& frame) {
  frame.SetPosition(0);
  FDecompressor->DecodeFrame(datastream, frame);
}

std::unique_ptr<TBitmap> StretchBitmapRect(const TBitmap& source, int width, int height,
                                           int left, int top, int right, int bottom) {
  return HalftoneStretch(source, width, height, TRect{left, top, right, bottom});
}

std::unique_ptr<TBitmap> StretchBitmap(const TBitmap& source, int width, int height) {
  return StretchBitmapRect(source, width, height, 0, 0, source.Width(), source.Height());
}
