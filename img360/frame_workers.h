// The frames of one load decoded on several threads and handed to the loading
// thread in file order: `threads` workers decode (none with one thread), and
// the loading thread (the taker) decodes only the frame it waits for when no
// worker has taken it up, so it hands each frame over the moment it is
// decoded rather than after a decode of its own. Each has its own
// decoder, datastream buffer and pixel memory; nothing else is shared but the
// frame source (read at offsets), the frame heap (which locks) and the queue
// below.
// A worker that cannot be started leaves its frames to the others; after a
// frame fails, no frame after it is decoded, and stopping the workers ends
// the frames they decode at their next row.
// Decoded frames wait for their turn in a queue bounded in bytes, and the
// buffers of the decodes under way beyond their images (the library's
// whole-image buffers, scaled rows, datastreams) together stay within what
// one decode may take on each thread and within the load's budget
// (LoadScratchBytes), so neither a slow taker nor many threads let memory
// grow: a worker waits before taking up a frame that would pass the bound,
// unless it is the very frame the taker waits for, and the taker takes up
// only frames that fit. The store's queue has no bound of its own by
// default: the frames decoded ahead are frames it keeps.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "img360/colour_rows.h"
#include "img360/fit_size.h"
#include "img360/frame_plan.h"
#include "platform/core/block_heap.h"
#include "platform/core/input_limits.h"
#include "platform/core/streams.h"

class TFrameDecoder;
class TFrameSource;

// What decoding one frame came to.
struct TDecodedFrame {
  std::unique_ptr<TMemoryStream> Image;  // the BMP file image; null after a failure
  std::vector<std::string> Warnings;     // the boxes the decode would have shown, in order
  std::exception_ptr Failure;
};

// The most bytes the decodes under way of one load take beyond their images:
// one decode's limit for each of `threads` threads, together no more than
// the load's budget, and never less than one decode's limit (the frame the
// load waits for is always decoded).
std::int64_t LoadScratchBytes(int threads, std::int64_t decodeBytes, std::int64_t budget);

class TFrameWorkers {
 public:
  // Decodes the jobs of the source, in order, on `threads` threads (at
  // least 1): the taker's and threads - 1 workers, each decoder fitting to
  // the box and refusing what passes the limits, their buffers together
  // within LoadScratchBytes of the budget. The source outlives the workers.
  TFrameWorkers(const TFrameSource& source, std::vector<TFrameJob> jobs, int threads, TFitBox box,
                std::shared_ptr<TBlockHeap> heap, std::int64_t queueBytes, std::int64_t budget,
                const TInputLimits& limits = kInputLimits, std::shared_ptr<const TColourTarget> colour = nullptr);
  // Stops the workers after the frames they are decoding and waits for them;
  // frames not taken are freed.
  ~TFrameWorkers();
  TFrameWorkers(const TFrameWorkers&) = delete;
  TFrameWorkers& operator=(const TFrameWorkers&) = delete;

  // The next frame in file order (0, 1, ...): decoded by the taker itself
  // when no worker has taken it up, else waited for.
  TDecodedFrame Take();

 private:
  struct TSlot {
    bool Ready = false;
    TDecodedFrame Frame;
    std::int64_t Held = 0;  // bytes it counts in the queue
  };
  // A decoder with its own warnings and datastream buffer.
  struct TDecoding {
    std::unique_ptr<TFrameDecoder> Decoder;
    std::vector<std::string> Warnings;
    std::vector<std::uint8_t> Datastream;  // grows to the largest frame and stays
    std::stop_token Stop;                  // a worker's, set on its thread
  };

  void Work(std::stop_token stop, TDecoding& decoding);
  // Whether job `index` may be decoded now (the lock held): the frame the
  // taker waits for always may, any other when the queue has room for it.
  bool HasRoomFor(std::size_t index) const;
  // Whether job `index` is still to be decoded (the lock held): a frame after
  // one that failed never is.
  bool Wanted(std::size_t index) const;
  // Claims job `index` (the lock held): its expected bytes join the queue,
  // the rest of what its decode needs the decodes under way.
  void Claim(std::size_t index);
  // Decodes the claimed job without the lock and puts it in its slot.
  void DecodeClaimed(TDecoding& decoding, std::size_t index);

  const TFrameSource& FSource;
  std::vector<TFrameJob> FJobs;
  std::shared_ptr<TBlockHeap> FHeap;
  const std::int64_t FQueueBytes;
  const std::int64_t FScratchBytes;  // of decodes under way: LoadScratchBytes

  std::mutex FLock;
  std::condition_variable_any FChanged;
  std::vector<TSlot> FSlots;
  std::size_t FNextJob = 0;              // the next frame a thread takes up
  std::size_t FNextTaken = 0;            // the next frame Take hands over
  std::int64_t FQueued = 0;              // bytes of frames under way or waiting to be taken
  std::int64_t FScratch = 0;             // bytes the decodes under way need beyond their images
  std::size_t FFirstFailure = SIZE_MAX;  // the first frame whose decode failed

  std::vector<std::unique_ptr<TDecoding>> FDecodings;  // the taker's first
  std::vector<std::jthread> FThreads;                  // last: stopped and joined before the rest goes
};
