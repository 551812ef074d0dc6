// The block list of the disk-backed content against a plain vector of
// blocks, over thousands of random cuts, insertions and removals, so that
// the tree grows deep and its pieces are rearranged at every level.
#include "BlockList.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace
{
using Block = BlockList::Block;
using OffsetT = BlockList::OffsetT;

// The same list kept the simple way, with the starts found by counting.
class VectorModel
{
public:
    // The model starts as one disk block covering the whole file, as the list does after Reset.
    explicit VectorModel(OffsetT size) { m_Blocks.push_back(Disk(0, size)); }

    // A block made here holds no data bytes; only its file start and size are set.
    static Block Disk(OffsetT fileStart, OffsetT size)
    {
        Block b;
        b.fileStart = fileStart;
        b.size = size;
        return b;
    }
    OffsetT Size() const
    {
        // Found by summing every block on each call, so it grows with the block count; fine for a
        // test.
        OffsetT size = 0;
        for (const Block& b : m_Blocks)
            size += b.size;
        return size;
    }
    // The index of the block holding `position` and its start; the count at the end.
    std::size_t Find(OffsetT position, OffsetT& start) const
    {
        // A linear walk that adds up sizes. For blocks of sizes 3 and 5, position 4 gives index 1
        // with start 3, and position 8 gives the count 2 with start 8, the total size.
        start = 0;
        for (std::size_t i = 0; i < m_Blocks.size(); ++i) {
            if (position < start + m_Blocks[i].size)
                return i;
            start += m_Blocks[i].size;
        }
        return m_Blocks.size();
    }
    // The index of the block that now begins at `position`.
    std::size_t CutAt(OffsetT position)
    {
        OffsetT start = 0;
        const std::size_t i = Find(position, start);
        // A position at a block's start or past the end needs no cut, and the index found is
        // already the answer.
        if (i == m_Blocks.size() || start == position)
            return i;
        Block& b = m_Blocks[i];
        // For a disk block at file start 100 of size 10 cut at offset 4, the head keeps 100/4 and
        // the tail becomes 104/6.
        const OffsetT offset = position - start;
        Block tail = Disk(b.fileStart + offset, b.size - offset);
        // A block that holds its bytes in memory splits them too, so each half keeps exactly its
        // own bytes.
        if (!b.IsFromDisk()) {
            tail.data.assign(b.data.begin() + static_cast<std::ptrdiff_t>(offset), b.data.end());
            b.data.resize(offset);
        }
        b.size = offset;
        m_Blocks.insert(m_Blocks.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
        return i + 1;
    }
    void Erase(OffsetT from, OffsetT to)
    {
        // Cutting at `from` first keeps `first` valid: the cut at `to` inserts at a later index.
        // When `from` equals `to`, both indices match and nothing is erased.
        const std::size_t first = CutAt(from);
        const std::size_t end = CutAt(to);
        m_Blocks.erase(m_Blocks.begin() + static_cast<std::ptrdiff_t>(first),
                       m_Blocks.begin() + static_cast<std::ptrdiff_t>(end));
        // Block counts are compared with the list's, so an emptied model keeps one zero-size disk
        // block.
        if (m_Blocks.empty())
            m_Blocks.push_back(Disk(0, 0));
    }
    void InsertAt(OffsetT position, Block block)
    {
        // With no content, Find at 0 returns the count, so CutAt would insert beside the empty
        // block; it is replaced instead.
        if (Size() == 0) {
            m_Blocks.assign(1, std::move(block));
            return;
        }
        // CutAt returns the index of the block that begins at `position`, or the count at the end,
        // which is where the new block belongs.
        m_Blocks.insert(m_Blocks.begin() + static_cast<std::ptrdiff_t>(CutAt(position)), std::move(block));
    }
    std::vector<Block> m_Blocks;
};

// A one-line text per block, "d<fileStart>/<size>" or "m<bytes>/<size>", so a failed comparison
// prints both lists readably.
std::string Describe(const std::vector<Block>& blocks)
{
    std::string text;
    for (const Block& b : blocks)
        text += (b.IsFromDisk() ? "d" + std::to_string(b.fileStart) : "m" + std::string(b.data.begin(), b.data.end())) +
                "/" + std::to_string(b.size) + " ";
    return text;
}

std::vector<Block> BlocksOf(const BlockList& list)
{
    std::vector<Block> blocks;
    // Copies each block the walk from offset 0 visits, in order.
    list.ForEachFrom(0, [&blocks](OffsetT, const Block& b) {
        blocks.push_back(b);
        return true;
    });
    return blocks;
}

Block Memory(std::mt19937& rng, OffsetT size)
{
    Block b;
    b.size = size;
    for (OffsetT i = 0; i < size; ++i)
        b.data.push_back(static_cast<char>('a' + rng() % 26));
    return b;
}
}

TEST(BlockListTest, RandomChangesMatchAPlainVector)
{
    // Seed 3 also lets a removal reach past the whole content (see the erase branch).
    for (unsigned seed : {1u, 3u}) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        std::mt19937 rng(seed);
        const OffsetT fileSize = 1000000;
        BlockList list;
        list.Reset(fileSize);
        VectorModel model(fileSize);
        for (int step = 0; step < 4000; ++step) {
            const OffsetT size = model.Size();
            // Mostly overwrites, which add blocks; enough removals to empty
            // stretches and, with seed 3, the whole content now and then.
            const unsigned op = rng() % 10;
            const OffsetT at = size ? rng() % size : 0;
            OffsetT start = 0;
            const std::size_t i = model.Find(at, start);
            // An overwrite only goes inside a disk block. The length is 1 to 4 bytes but never
            // past the block's end: a block at 10 of size 12 hit at 20 leaves 2 bytes, so the
            // length is 1 or 2.
            if (op < 5 && i < model.m_Blocks.size() && model.m_Blocks[i].IsFromDisk()) {
                const OffsetT length = 1 + rng() % std::min<OffsetT>(4, start + model.m_Blocks[i].size - at);
                Block* listStart = nullptr;
                OffsetT found = 0;
                // The search's result is assigned inside the assertion, so the step stops when the
                // list finds nothing.
                ASSERT_TRUE(listStart = list.Find(at, found));
                ASSERT_EQ(found, start);
                // The isolated block must be exactly `length` bytes long; the model gets the same
                // piece by cutting at both of its ends.
                Block* isolated = list.Isolate(listStart, found, at, length);
                ASSERT_EQ(isolated->size, length);
                isolated->data.assign(length, '*');
                const std::size_t cut = model.CutAt(at);
                // The second cut lies after the first, so `cut` still indexes the piece.
                model.CutAt(at + length);
                model.m_Blocks[cut].data.assign(length, '*');
            } else if (op < 7) {
                Block b = Memory(rng, 1 + rng() % 5);
                model.InsertAt(std::min(at, size), b);
                list.InsertAt(std::min(at, size), std::move(b));
            } else if (op < 8 && i < model.m_Blocks.size() && !model.m_Blocks[i].IsFromDisk()) {
                list.InsertIntoBlock(at, "+", 1);
                Block& b = model.m_Blocks[i];
                // The model puts the byte at the offset within the block, at - start, and grows
                // the block by one.
                b.data.insert(b.data.begin() + static_cast<std::ptrdiff_t>(at - start), '+');
                ++b.size;
            } else if (op < 9) {
                // A cut may land on a boundary, where both sides must do nothing.
                list.CutAt(at);
                model.CutAt(at);
            } else {
                // The end lies in (at, size]; with seed 3 the span can reach past the content and
                // is clipped to its size. With no content, `at` and `to` are both 0 and nothing is
                // removed.
                const OffsetT to = std::min(size, at + 1 + rng() % (seed == 3 ? size + 1 : 40));
                list.Erase(at, to);
                model.Erase(at, to);
            }
            // The whole tree every few steps keeps the test quick; sizes,
            // counts and a search are compared at every step.
            if (step % 8 == 0) {
                ASSERT_TRUE(list.Check()) << "step " << step;
            }
            ASSERT_EQ(list.Size(), model.Size()) << "step " << step;
            // The model never merges neighbours, so equal counts show that the list leaves exactly
            // the same pieces.
            ASSERT_EQ(list.Count(), model.m_Blocks.size()) << "step " << step;

            // A search with the neighbours, anywhere.
            const OffsetT probe = model.Size() ? rng() % model.Size() : 0;
            OffsetT modelStart = 0;
            const std::size_t j = model.Find(probe, modelStart);
            Block* previous = nullptr;
            Block* next = nullptr;
            OffsetT listStart = 0;
            Block* found = list.Find(probe, listStart, previous, next);
            // Only an empty content has no block for the probe.
            if (j == model.m_Blocks.size()) {
                ASSERT_EQ(found, nullptr) << "step " << step;
                continue;
            }
            ASSERT_NE(found, nullptr) << "step " << step;
            ASSERT_EQ(listStart, modelStart) << "step " << step;
            // The previous block's start, worked out on each side, must match.
            ASSERT_EQ(previous ? listStart - previous->size : 0, j ? modelStart - model.m_Blocks[j - 1].size : 0);
            ASSERT_EQ(previous == nullptr, j == 0) << "step " << step;
            ASSERT_EQ(next == nullptr, j + 1 == model.m_Blocks.size()) << "step " << step;
            if (next) {
                // Of the next block, only the file start is compared.
                ASSERT_EQ(next->fileStart, model.m_Blocks[j + 1].fileStart) << "step " << step;
            }
            if (step % 500 == 0) {
                // A full block-by-block comparison, only every 500 steps and at the end.
                ASSERT_EQ(Describe(BlocksOf(list)), Describe(model.m_Blocks)) << "step " << step;
            }
        }
        EXPECT_EQ(Describe(BlocksOf(list)), Describe(model.m_Blocks));
        // With seed 1 the list must end with more than a thousand blocks, which is what makes the
        // tree deep.
        EXPECT_GT(model.m_Blocks.size(), seed == 3 ? 0u : 1000u);
    }
}
