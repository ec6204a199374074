#include "first_frame.h"

#include <limits>
#include <optional>

#include "exceptions.h"
#include "frame_plan.h"
#include "frame_source.h"

void ReadFirstFrame(const std::string& fileName, const TInputLimits& limits, TFrameSize box,
                    TMemoryStream& datastream) {
  std::optional<TContainerSource> source;
  try {
    source.emplace(fileName);
  } catch (const ECannotOpen&) {
    TFileStream why(fileName, TFileMode::fmOpenRead);  // says why as the file stream says it
    throw;
  }
  std::int32_t count = 0;
  try {
    count = source->Count();
  } catch (const Exception& e) {
    throw Exception("frame count: " + e.Message());
  }
  if (count == 0) throw Exception("the container holds no frames");
  std::vector<std::uint8_t> buffer;
  try {
    if (std::exception_ptr failure = source->Locate(1)) std::rethrow_exception(failure);
    const TFrameJob job = PlanFrames(*source, box, std::numeric_limits<std::int64_t>::max(), limits).front();
    if (job.Refused) throw EOutOfMemory();
    const std::span<const std::uint8_t> frame = source->Read(0, buffer, job.Read);
    datastream.WriteBuffer(frame.data(), std::int64_t(frame.size()));
  } catch (const Exception& e) {
    throw Exception("frame 0: " + e.Message());
  }
}
