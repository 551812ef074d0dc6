#pragma once
// The ordered blocks of a disk-backed content, kept in a balanced tree
// (a treap ordered by position, each node knowing the bytes and blocks below
// it). A block's start in the content is not stored: it is the sum of the
// sizes before it, so an insertion or removal shifts every later block
// without touching it. Finding, cutting, inserting and erasing take time in
// proportion to the logarithm of the block count, so a history of hundreds of
// thousands of scattered edits stays quick.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class BlockList
{
public:
    using OffsetT = std::uint64_t;

    struct Block
    {
        OffsetT fileStart = 0; // in the backing file, while the block is on disk
        OffsetT size = 0;
        std::vector<char> data; // empty while on disk, else exactly `size` bytes
        bool IsFromDisk() const { return data.empty(); }
    };

    // One empty block from disk.
    BlockList();
    ~BlockList();
    BlockList(const BlockList&) = delete;
    BlockList& operator=(const BlockList&) = delete;

    // One block from disk covering the file's first `size` bytes.
    void Reset(OffsetT size);

    OffsetT Size() const;
    std::size_t Count() const;

    // The block holding `position` and its start; none at or past the end.
    Block* Find(OffsetT position, OffsetT& start);
    // The same, with the blocks before and after it (none at the ends), in
    // one search.
    Block* Find(OffsetT position, OffsetT& start, Block*& previous, Block*& next);
    // Makes a block begin at `position` by cutting the block that spans it;
    // the tail of a block in memory takes its bytes along.
    void CutAt(OffsetT position);
    // Gives the bytes [position, position + length), which lie in `block`
    // (found at `start`), a block of their own and returns it: the two cuts
    // of an overwrite at once.
    Block* Isolate(Block* block, OffsetT start, OffsetT position, OffsetT length);
    // Deletes the bytes [from, to), cutting the blocks at both ends.
    void Erase(OffsetT from, OffsetT to);
    // Puts `block` at `position`, cutting the block that spans it.
    void InsertAt(OffsetT position, Block block);
    // Inserts bytes into the block in memory that holds `position`.
    void InsertIntoBlock(OffsetT position, const char* bytes, OffsetT length);
    // Replaces the bytes [from, to) with `block`.
    void ReplaceRange(OffsetT from, OffsetT to, Block block);
    // Folds the blocks covering [from, to) into the first of them: its bytes stay where they are and the others'
    // follow (for blocks in memory), or its stretch of the file grows.
    void MergeRange(OffsetT from, OffsetT to);

    // Calls visit(start, block) for each block in order, from the one that
    // holds `position` on, until it returns false.
    template <typename Visit>
    void ForEachFrom(OffsetT position, Visit&& visit) const
    {
        VisitNode(m_Root.get(), 0, position, visit);
    }

    // True when every node's totals, order and block shape are right.
    bool Check() const;

private:
    struct Node;
    using NodePtr = std::unique_ptr<Node>;

    static OffsetT Total(const Node* node);
    static std::size_t Nodes(const Node* node);
    static void Update(Node* node);
    static NodePtr Join(NodePtr left, NodePtr right);
    // Blocks before `position`, which must begin a block, go to `left`, the
    // rest to `right`.
    void Split(NodePtr node, OffsetT position, NodePtr& left, NodePtr& right);
    NodePtr MakeNode(Block block);
    // Puts the blocks of `nodes` at `position`, which begins a block or is
    // the end.
    void InsertBoundary(OffsetT position, NodePtr nodes);
    // Takes `bytes` off the block `block`, found at `position`, and off
    // every subtree on the way down to it.
    void Shrink(OffsetT position, Block* block, OffsetT bytes);
    // Takes the tree apart into the blocks before `from`, those of
    // [from, to) and those after, cutting blocks at both ends.
    void Extract(OffsetT from, OffsetT to, NodePtr& left, NodePtr& middle, NodePtr& right);
    static bool CheckNode(const Node* node, bool several);
    // Appends the blocks of `node` in order to `into`, taking their bytes.
    static void Fold(Node* node, Block& into);

    template <typename Visit>
    static bool VisitNode(const Node* node, OffsetT base, OffsetT from, Visit& visit);

    NodePtr m_Root;
    std::uint32_t m_Seed = 0x9E3779B9u;
};

// What a search down the tree reads comes first, so that it mostly shares a
// cache line: with hundreds of thousands of blocks, nearly every level of a
// search misses the cache.
struct BlockList::Node
{
    NodePtr left;
    NodePtr right;
    OffsetT leftTotal = 0; // bytes before this block in its subtree
    OffsetT total = 0;     // bytes in this subtree
    Block block;
    std::size_t count = 1; // blocks in this subtree
    std::uint32_t priority = 0;
};

inline BlockList::OffsetT BlockList::Total(const Node* node)
{
    return node ? node->total : 0;
}

inline std::size_t BlockList::Nodes(const Node* node)
{
    return node ? node->count : 0;
}

template <typename Visit>
bool BlockList::VisitNode(const Node* node, OffsetT base, OffsetT from, Visit& visit)
{
    if (!node)
        return true;
    const OffsetT start = base + node->leftTotal;
    if (from < start && !VisitNode(node->left.get(), base, from, visit))
        return false;
    if (from < start + node->block.size && !visit(start, node->block))
        return false;
    return VisitNode(node->right.get(), start + node->block.size, from, visit);
}
