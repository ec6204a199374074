// Independent pieces of work, such as the frames of a spin, spread over a
// few threads that each take the next piece left, so that a slow piece
// holds up only its own thread.
#pragma once

#include <cstddef>
#include <functional>

// Runs work(index, thread) once for each index from 0 to count - 1 on
// `threads` threads (the calling one among them; fewer when there are fewer
// pieces, at least one), `thread` telling which one runs it (from 0), for
// state each thread keeps between its pieces. The first failure stops the
// rest from being started; once every thread has stopped, the failure of the
// lowest index that failed passes on, whichever thread met it first.
using TSpreadWork = std::function<void(std::size_t index, int thread)>;
void SpreadOverThreads(std::size_t count, int threads, const TSpreadWork& work);

// The threads that SpreadOverThreads(count, threads, ...) starts for `count`
// pieces: the calling one included, never more than the pieces.
int SpreadThreads(std::size_t count, int threads);
