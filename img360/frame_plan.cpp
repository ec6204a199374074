#include "frame_plan.h"

#include "exceptions.h"
#include "frame_source.h"

namespace {

// Most headers (markers, tables, an ICC profile) fit in these first bytes.
constexpr std::int64_t kHeaderBytes = 64 * 1024;

}  // namespace

TFrameShapeReader::TFrameShapeReader(const TFrameSource& source, TFrameSize box)
    : FSource(source), FHeaders(std::make_unique<TFrameDecoder>(nullptr)) {
  FHeaders->OnWarning = [](const std::string&) {};
  FHeaders->SetFitBox(box.Width, box.Height);
}

TFrameShapeReader::~TFrameShapeReader() = default;

TFrameShape TFrameShapeReader::Read(std::size_t index) {
  if (FSource.Length(index) > kHeaderBytes) {
    try {
      return FHeaders->ReadShape(FSource.Read(index, FBuffer, kHeaderBytes));
    } catch (const Exception&) {
      // The header goes on beyond them, or is bad: all of it tells.
    }
  }
  return FHeaders->ReadShape(FSource.Read(index, FBuffer));
}

std::vector<TFrameJob> PlanFrames(const TFrameSource& source, TFrameSize box, std::int64_t budget) {
  TFrameShapeReader shapes(source, box);
  std::vector<TFrameJob> jobs;
  std::int64_t held = 0;
  for (std::size_t i = 0; i < source.Located(); ++i) {
    TFrameJob job{i, 0};
    try {
      const TFrameShape shape = shapes.Read(i);
      job.Bytes = HeldFrameBytes(shape.Held, shape.Gray);
    } catch (const Exception&) {
      // Its decode will say what is wrong.
    }
    held += job.Bytes;
    if (held > budget) break;
    jobs.push_back(job);
  }
  return jobs;
}
