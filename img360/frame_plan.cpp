#include "img360/frame_plan.h"

#include <algorithm>
#include <limits>

#include "img360/frame_source.h"
#include "platform/core/exceptions.h"

namespace {

// Most headers (markers, tables, an ICC profile) fit in these first bytes.
constexpr std::int64_t kHeaderBytes = 64 * 1024;

}  // namespace

TFrameShapeReader::TFrameShapeReader(const TFrameSource& source, TFitBox box, const TInputLimits& limits)
    : FSource(source), FLimits(limits), FHeaders(std::make_unique<TFrameDecoder>(nullptr)) {
  FHeaders->OnWarning = [](const std::string&) {};
  FHeaders->SetFitBox(box.Width, box.Height, box.Detail);
  FHeaders->SetLimits(limits);
}

TFrameShapeReader::~TFrameShapeReader() = default;

TFrameShape TFrameShapeReader::Read(std::size_t index) {
  const std::int64_t length = FSource.Length(index);
  const std::int64_t first = std::min(kHeaderBytes, FLimits.ProbeBytes);
  FLastRead = std::min(length, first);
  if (length > first) {
    const std::span<const std::uint8_t> head = FSource.Read(index, FBuffer, first);
    try {
      return FHeaders->ReadShape(head);
    } catch (const Exception&) {
      // Not a JPEG datastream: its first bytes say so. Otherwise the header
      // may go on beyond them; as far as the limits let be read tells.
      if (head.size() < 2 || head[0] != 0xFF || head[1] != 0xD8) throw;
    }
    FLastRead = std::min(length, FLimits.ProbeBytes);
  }
  return FHeaders->ReadShape(FSource.Read(index, FBuffer, FLastRead));
}

TFramePlan PlanFrames(const TFrameSource& source, TFitBox box, std::int64_t budget, const TInputLimits& limits) {
  TFrameShapeReader shapes(source, box, limits);
  TFramePlan plan;
  std::vector<TFrameJob>& jobs = plan.Jobs;
  std::int64_t held = 0;
  for (std::size_t i = 0; i < source.Located(); ++i) {
    TFrameJob job{i, 0, 0, source.Length(i)};
    bool fails = false;
    try {
      const TFrameShape shape = shapes.Read(i);
      // Its decode reads no further than its datastream can go: its frame
      // header lies in the bytes the shape was read from.
      job.Read = std::min(job.Read, shapes.LastRead() + shape.DatastreamBytes);
      job.Bytes = HeldFrameBytes(shape.Held, shape.Gray);
      job.Decode = shape.DecodeBytes + job.Read;
      job.Refused = job.Decode > limits.DecodeBytes ||
                    std::int64_t(shape.Natural.Width) * shape.Natural.Height > limits.FramePixels;
      if (job.Refused) job.Bytes = 0;
      fails = job.Refused;
    } catch (const Exception&) {
      // Its decode will say what is wrong, from no more bytes than were read.
      job.Read = shapes.LastRead();
      job.Decode = job.Read;
      fails = true;
    }
    held += job.Bytes;
    if (held > budget) {
      plan.OverBudget = true;
      break;
    }
    jobs.push_back(job);
    if (fails) break;
  }
  return plan;
}

std::span<const std::uint8_t> ReadFirstPlannedFrame(const TFrameSource& source, TFrameSize box,
                                                    const TInputLimits& limits, std::vector<std::uint8_t>& buffer) {
  const TFramePlan plan = PlanFrames(source, {box.Width, box.Height}, std::numeric_limits<std::int64_t>::max(), limits);
  if (plan.Jobs.empty()) throw EReadError();
  const TFrameJob& job = plan.Jobs.front();
  if (job.Refused) throw EOutOfMemory();
  return source.ReadDatastream(job.Index, buffer, job.Read);
}
