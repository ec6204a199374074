/*
 * Opens a container or a folder, reads its frame count and copies the datastream of frame 0 into
 * the caller's stream. Failures on the way are caught and thrown again as an Exception whose text
 * names the file, so callers can print it as it stands.
 */
#include "tools/k360/first_frame.h"

#include <filesystem>
#include <limits>

#include "img360/frame_plan.h"
#include "img360/frame_source.h"
#include "img360/load_failure.h"
#include "platform/core/exceptions.h"

std::unique_ptr<TContainerSource> OpenCountedContainer(const std::string& fileName, std::int32_t& count) {
  try {
    auto source = std::make_unique<TContainerSource>(fileName);
    count = source->Count();
    return source;
  } catch (const Exception&) {
    throw Exception(LoadFailureText(std::current_exception(), fileName, kWholeFile));
  }
}

namespace {

// A folder as the viewer reads it, counted; anything else as a container.
std::unique_ptr<TFrameSource> OpenCounted(const std::string& fileName, std::int32_t& count) {
  // With an error code the test does not throw: a path that cannot be examined counts as no
  // folder, and opening it as a container reports the reason.
  std::error_code error;
  if (!std::filesystem::is_directory(fileName, error)) return OpenCountedContainer(fileName, count);
  try {
    // Said in the tool's words rather than the viewer's box.
    CheckPathsOpen({fileName});
    std::unique_ptr<TFrameSource> source = OpenFrameSource({fileName});
    count = source->Count();
    return source;
  } catch (const Exception&) {
    throw Exception(LoadFailureText(std::current_exception(), fileName));
  }
}

}  // namespace

std::unique_ptr<TFrameSource> ReadFirstFrame(const std::string& fileName, const TInputLimits& limits, TFrameSize box,
                                             TMemoryStream& datastream) {
  std::int32_t count = 0;
  std::unique_ptr<TFrameSource> source = OpenCounted(fileName, count);
  // Thrown outside the try blocks, so this text is not reworded.
  if (count == 0) throw Exception(fileName + ": the container holds no frames");
  std::vector<std::uint8_t> buffer;
  try {
    // Locate hands its failure back instead of throwing; rethrowing it sends it through the same
    // handler as a failed read.
    if (std::exception_ptr failure = source->Locate(1)) std::rethrow_exception(failure);
    const std::span<const std::uint8_t> frame = ReadFirstPlannedFrame(*source, box, limits, buffer);
    datastream.WriteBuffer(frame.data(), std::int64_t(frame.size()));
  } catch (const Exception&) {
    // Explain is given the frame's index and the error first, so the source can place the failure
    // before it becomes text.
    throw Exception(LoadFailureText(source->Explain(0, std::current_exception()), fileName, 0));
  }
  return source;
}
