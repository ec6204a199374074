#include "platform/core/block_heap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/streams.h"

namespace {

struct TFilled {
  std::uint8_t* Block;
  std::size_t Size;
  std::uint8_t Value;
};

bool Holds(const TFilled& f) {
  for (std::size_t i = 0; i < f.Size; ++i)
    if (f.Block[i] != f.Value) return false;
  return true;
}

// Blocks of every size, small regions so that blocks cross into new ones and
// some get regions of their own; freeing some keeps the others intact.
TEST(BlockHeap, BlocksAreAlignedSeparateAndKeepTheirBytes) {
  TBlockHeap heap(1);  // rounded up to 2 MiB
  std::vector<TFilled> blocks;
  const std::size_t sizes[] = {1, 63, 64, 65, 4096, 900000, 1 << 21, 3 << 20, 100, 700000, 700000, 700000};
  for (std::size_t i = 0; i < std::size(sizes); ++i) {
    auto* block = static_cast<std::uint8_t*>(heap.Allocate(sizes[i]));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % 64, 0u);
    std::memset(block, int(i + 1), sizes[i]);
    blocks.push_back({block, sizes[i], std::uint8_t(i + 1)});
  }
  // Even positions go first, so each survivor has freed neighbours in allocation order when Holds
  // compares its bytes.
  for (std::size_t i = 0; i < blocks.size(); i += 2) TBlockHeap::Free(blocks[i].Block);
  for (std::size_t i = 1; i < blocks.size(); i += 2) EXPECT_TRUE(Holds(blocks[i])) << "block " << i;
  for (std::size_t i = 1; i < blocks.size(); i += 2) TBlockHeap::Free(blocks[i].Block);
  TBlockHeap::Free(nullptr);

  // Everything freed: the heap carries on with fresh regions.
  auto* again = static_cast<std::uint8_t*>(heap.Allocate(5000));
  ASSERT_NE(again, nullptr);
  std::memset(again, 7, 5000);
  TBlockHeap::Free(again);
}

// While the heap reuses, the memory of blocks freed is handed out again as
// it was (fresh memory would be cleared); regions of a block of their own
// too. Once the reuse ends, what was not taken again goes back.
TEST(BlockHeap, RegionsEmptiedWhileReusingAreCarvedAgain) {
  TBlockHeap heap(1);  // 2 MiB regions
  for (const std::size_t size : {std::size_t(1) << 20, std::size_t(5) << 20}) {
    SCOPED_TRACE(size);
    TBlockHeap::TReuse reuse(heap);
    auto* first = static_cast<std::uint8_t*>(heap.Allocate(size));
    ASSERT_NE(first, nullptr);
    std::memset(first, 0x5A, size);
    TBlockHeap::Free(first);
    auto* again = static_cast<std::uint8_t*>(heap.Allocate(size));
    ASSERT_EQ(again, first);
    EXPECT_TRUE(Holds({again, size, 0x5A})) << "the same pages, not fresh ones";
    TBlockHeap::Free(again);
  }
  // Without reuse a region emptied is given back: the next block is fresh.
  auto* first = static_cast<std::uint8_t*>(heap.Allocate(1 << 20));
  ASSERT_NE(first, nullptr);
  std::memset(first, 0x5A, 1 << 20);
  TBlockHeap::Free(first);
  auto* fresh = static_cast<std::uint8_t*>(heap.Allocate(1 << 20));
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(Holds({fresh, 1 << 20, 0}));
  TBlockHeap::Free(fresh);
}

TEST(BlockHeap, BlocksOutliveTheirHeap) {
  std::uint8_t* block;
  {
    TBlockHeap heap;
    block = static_cast<std::uint8_t*>(heap.Allocate(1000));
    ASSERT_NE(block, nullptr);
    std::memset(block, 9, 1000);
  }
  EXPECT_TRUE(Holds({block, 1000, 9}));
  TBlockHeap::Free(block);
}

TEST(BlockHeap, SizesThatCannotBeHadGiveNothing) {
  TBlockHeap heap;
  // SIZE_MAX would wrap to a small number if anything were added to it unchecked; 1 << 62 does not
  // wrap so easily but is still far more than can be supplied.
  EXPECT_EQ(heap.Allocate(SIZE_MAX), nullptr);
  EXPECT_EQ(heap.Allocate(std::size_t(1) << 62), nullptr);
  void* one = heap.Allocate(0);
  EXPECT_NE(one, nullptr) << "0 counts as 1";
  TBlockHeap::Free(one);
}

// A memory stream on a heap behaves as one on the ordinary one.
TEST(BlockHeap, MemoryStreamsOnAHeap) {
  auto heap = std::make_shared<TBlockHeap>(std::size_t(1) << 20);
  auto stream = std::make_unique<TMemoryStream>(heap);
  std::string expected;
  for (int i = 0; i < 300000; ++i) {
    char c = char('a' + i % 26);
    stream->WriteBuffer(&c, 1);
    expected += c;
  }
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream->Memory()), std::size_t(stream->Size())), expected);
  stream->SetSize(3);
  // Positions 3 and 4 held 'd' and 'e' before the shrink, so growing again has to give zeros, not
  // the old bytes.
  stream->SetSize(5);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream->Memory()), 5), std::string("abc\0\0", 5));
  EXPECT_THROW(stream->SetSize(std::int64_t(1) << 62), EOutOfMemory);
  EXPECT_EQ(stream->Size(), 5);

  TMemoryStream other;
  other.WriteBuffer("xyz", 3);
  // The source stands at its end after the write, yet its three bytes are expected: loading does
  // not start from the source's position.
  stream->LoadFromStream(other);
  heap.reset();  // the stream keeps what it needs
  stream->Seek(0, TSeekOrigin::soEnd);
  stream->WriteBuffer("0123456789", 10);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(stream->Memory()), 13), "xyz0123456789");
  stream->Clear();
  EXPECT_EQ(stream->Memory(), nullptr);
}

}  // namespace
