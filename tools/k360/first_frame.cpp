#include "tools/k360/first_frame.h"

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

void ReadFirstFrame(const std::string& fileName, const TInputLimits& limits, TFrameSize box,
                    TMemoryStream& datastream) {
  std::int32_t count = 0;
  const std::unique_ptr<TContainerSource> source = OpenCountedContainer(fileName, count);
  if (count == 0) throw Exception(fileName + ": the container holds no frames");
  std::vector<std::uint8_t> buffer;
  try {
    if (std::exception_ptr failure = source->Locate(1)) std::rethrow_exception(failure);
    const std::span<const std::uint8_t> frame = ReadFirstPlannedFrame(*source, box, limits, buffer);
    datastream.WriteBuffer(frame.data(), std::int64_t(frame.size()));
  } catch (const Exception&) {
    throw Exception(LoadFailureText(std::current_exception(), fileName, 0));
  }
}
