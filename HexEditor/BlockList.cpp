/*
 * Keeps a content's blocks in a treap. Nodes are ordered by position, no node has a lower priority
 * than its children, and each node caches its left subtree's bytes, its subtree's bytes and its
 * block count, which Update recomputes from the children. Find and Shrink walk down those totals,
 * and Split and Join cut and rejoin the tree at block starts. CutAt and Isolate cut a block, fix
 * the totals along the path with Shrink, then hang the new nodes in with InsertBoundary. Nodes
 * only change owner and never move in memory, so a Block pointer from Find stays valid until its
 * node is freed.
 */
#include "BlockList.h"

#include <algorithm>
#include <cstring>

BlockList::BlockList()
{
    // The tree is never left without a root: an empty content is one block of size zero, which
    // Check accepts only when it is alone.
    Reset(0);
}

BlockList::~BlockList() = default;

void BlockList::Reset(OffsetT size)
{
    Block whole;
    whole.size = size;
    // Assigning the root frees the whole previous tree.
    m_Root = MakeNode(std::move(whole));
}

// Both children must already be up to date, so callers run it bottom up after relinking a node.
void BlockList::Update(Node* node)
{
    // Kept in the node so that a search down the tree reads one node a level.
    node->leftTotal = Total(node->left.get());
    node->total = node->leftTotal + node->block.size + Total(node->right.get());
    node->count = Nodes(node->left.get()) + 1 + Nodes(node->right.get());
}

BlockList::NodePtr BlockList::MakeNode(Block block)
{
    auto node = std::make_unique<Node>();
    node->block = std::move(block);
    // xorshift: cheap, and the same tree shape on every run.
    m_Seed ^= m_Seed << 13;
    m_Seed ^= m_Seed >> 17;
    m_Seed ^= m_Seed << 5;
    // A larger priority sits higher in the tree (see Join), so the order of MakeNode calls fixes
    // the tree's shape.
    node->priority = m_Seed;
    Update(node.get());
    return node;
}

BlockList::OffsetT BlockList::Size() const
{
    return Total(m_Root.get());
}

std::size_t BlockList::Count() const
{
    return Nodes(m_Root.get());
}

// Every block of `left` must come before every block of `right`. The root with the higher priority
// stays on top and the other tree is joined into its inner side; on a tie `right` becomes the
// root.
BlockList::NodePtr BlockList::Join(NodePtr left, NodePtr right)
{
    if (!left)
        return right;
    if (!right)
        return left;
    if (left->priority > right->priority) {
        left->right = Join(std::move(left->right), std::move(right));
        Update(left.get());
        return left;
    }
    right->left = Join(std::move(left), std::move(right->left));
    Update(right.get());
    return right;
}

void BlockList::Split(NodePtr node, OffsetT position, NodePtr& left, NodePtr& right)
{
    // `position` begins a block (CutAt made sure), so no block is cut here:
    // a node made during the split would get a priority its new parent
    // may not outrank.
    if (!node) {
        left.reset();
        right.reset();
        return;
    }
    const OffsetT before = node->leftTotal;
    // `position` is relative to this subtree. When it equals leftTotal it begins this node's
    // block, so the node goes right with everything after it.
    if (position <= before) {
        NodePtr rest;
        Split(std::move(node->left), position, left, rest);
        node->left = std::move(rest);
        Update(node.get());
        right = std::move(node);
    } else {
        NodePtr rest;
        // Made relative to the right subtree. Example: leftTotal 10, block size 5, position 18
        // recurses with 3. The min keeps the unsigned subtraction from wrapping below zero.
        Split(std::move(node->right), position - std::min(position, before + node->block.size), rest, right);
        node->right = std::move(rest);
        Update(node.get());
        left = std::move(node);
    }
}

// Walks down keeping `base`, the start of the current subtree. A position at or past the end, or
// one that only a zero-size block could hold, finds nothing and leaves `start` untouched.
BlockList::Block* BlockList::Find(OffsetT position, OffsetT& start)
{
    Node* node = m_Root.get();
    OffsetT base = 0;
    while (node) {
        const OffsetT nodeStart = base + node->leftTotal;
        if (position < nodeStart) {
            node = node->left.get();
        } else if (position < nodeStart + node->block.size) {
            start = nodeStart;
            return &node->block;
        } else {
            base = nodeStart + node->block.size;
            node = node->right.get();
        }
    }
    return nullptr;
}

// The neighbours come from the same walk. The predecessor is the rightmost node of the found
// node's left subtree, or else the last node the walk left on its right. The successor is found
// the same way on the other side.
BlockList::Block* BlockList::Find(OffsetT position, OffsetT& start, Block*& previous, Block*& next)
{
    Node* node = m_Root.get();
    OffsetT base = 0;
    // The nearest nodes on the way down whose blocks lie before and after.
    Node* before = nullptr;
    Node* after = nullptr;
    while (node) {
        const OffsetT nodeStart = base + node->leftTotal;
        if (position < nodeStart) {
            after = node;
            node = node->left.get();
        } else if (position < nodeStart + node->block.size) {
            start = nodeStart;
            if (Node* p = node->left.get()) {
                while (p->right)
                    p = p->right.get();
                before = p;
            }
            if (Node* n = node->right.get()) {
                while (n->left)
                    n = n->left.get();
                after = n;
            }
            previous = before ? &before->block : nullptr;
            next = after ? &after->block : nullptr;
            return &node->block;
        } else {
            before = node;
            base = nodeStart + node->block.size;
            node = node->right.get();
        }
    }
    return nullptr;
}

// `position` is any byte inside `block` and becomes relative to each subtree as the walk goes
// right. Only the block's ancestors lose bytes, and only those above it on the left lose
// leftTotal. Counts stay, since no node is removed.
void BlockList::Shrink(OffsetT position, Block* block, OffsetT bytes)
{
    for (Node* node = m_Root.get(); node;) {
        node->total -= bytes;
        if (&node->block == block)
            break;
        if (position < node->leftTotal) {
            node->leftTotal -= bytes;
            node = node->left.get();
        } else {
            position -= node->leftTotal + node->block.size;
            node = node->right.get();
        }
    }
    block->size -= bytes;
}

namespace
{
// A copy of the part of `block` from `offset` on, `size` bytes long, as a
// block of its own.
BlockList::Block TakePart(const BlockList::Block& block, BlockList::OffsetT offset, BlockList::OffsetT size)
{
    // A block from disk keeps empty data and only shifts its file start. A block in memory gets
    // its own copy of the bytes, so the part stays in memory.
    BlockList::Block part;
    part.fileStart = block.fileStart + offset;
    part.size = size;
    if (!block.IsFromDisk()) {
        const auto from = block.data.begin() + static_cast<std::ptrdiff_t>(offset);
        part.data.assign(from, from + static_cast<std::ptrdiff_t>(size));
    }
    return part;
}
}

// Example: a block at 100 of 50 bytes cut at 120 keeps 20 bytes, and a new node of 30 bytes, with
// its file start moved by 20, goes in at 120. The tail is copied before the block is truncated.
// Shrink runs before InsertBoundary, which reads the totals along its path.
void BlockList::CutAt(OffsetT position)
{
    OffsetT start = 0;
    Block* block = Find(position, start);
    // Nothing to cut at or past the end, or where a block already begins.
    if (!block || start == position)
        return;
    const OffsetT offset = position - start;
    NodePtr tail = MakeNode(TakePart(*block, offset, block->size - offset));
    if (!block->IsFromDisk())
        block->data.resize(static_cast<std::size_t>(offset));
    Shrink(position, block, block->size - offset);
    InsertBoundary(position, std::move(tail));
}

// [position, position + length) must lie inside `block`. Example: block at 100 of 50 bytes,
// position 110, length 20. The block keeps 10 bytes, a middle of 20 is returned, and a tail of 20
// follows; both go in at 110. When position equals start, the block itself is returned and keeps
// `length` bytes.
BlockList::Block* BlockList::Isolate(Block* block, OffsetT start, OffsetT position, OffsetT length)
{
    const OffsetT offset = position - start;
    const OffsetT after = block->size - offset - length;
    if (!offset && !after)
        return block;
    // The block keeps its first part; the others go in after it together.
    NodePtr rest;
    Block* isolated = block;
    if (offset) {
        NodePtr middle = MakeNode(TakePart(*block, offset, length));
        isolated = &middle->block;
        rest = std::move(middle);
    }
    if (after)
        rest = Join(std::move(rest), MakeNode(TakePart(*block, offset + length, after)));
    const OffsetT kept = offset ? offset : length;
    if (!block->IsFromDisk())
        block->data.resize(static_cast<std::size_t>(kept));
    Shrink(position, block, block->size - kept);
    InsertBoundary(start + kept, std::move(rest));
    return isolated;
}

void BlockList::InsertBoundary(OffsetT position, NodePtr nodes)
{
    // Down to where the new nodes outrank the tree, counting them into every
    // subtree on the way; only the subtree below is split and joined again.
    // Near the leaves, where most insertions end, that subtree is small.
    if (!nodes)
        return;
    const OffsetT bytes = Total(nodes.get());
    const std::size_t count = Nodes(nodes.get());
    NodePtr* link = &m_Root;
    // Every node passed outranks or ties the new root, so it stays an ancestor and gains their
    // bytes and count right away.
    while (*link && (*link)->priority >= nodes->priority) {
        Node* node = link->get();
        node->total += bytes;
        node->count += count;
        // A position equal to leftTotal puts the nodes before this block, at the end of the left
        // subtree.
        if (position <= node->leftTotal) {
            node->leftTotal += bytes;
            link = &node->left;
        } else {
            position -= node->leftTotal + node->block.size;
            link = &node->right;
        }
    }
    NodePtr left;
    NodePtr right;
    Split(std::move(*link), position, left, right);
    *link = Join(Join(std::move(left), std::move(nodes)), std::move(right));
}

// Both cuts are made on the whole tree first, while both positions are still absolute. The second
// split works on the middle, where `to` becomes `to - from`. m_Root is left empty and the caller
// must set it again.
void BlockList::Extract(OffsetT from, OffsetT to, NodePtr& left, NodePtr& middle, NodePtr& right)
{
    CutAt(from);
    CutAt(to);
    Split(std::move(m_Root), from, left, middle);
    Split(std::move(middle), to - from, middle, right);
}

void BlockList::Erase(OffsetT from, OffsetT to)
{
    NodePtr left;
    NodePtr middle;
    NodePtr right;
    Extract(from, to, left, middle, right);
    // The removed middle is freed when it goes out of scope.
    m_Root = Join(std::move(left), std::move(right));
    // An emptied content keeps one empty block.
    if (!m_Root)
        Reset(0);
}

// With position equal to Size(), CutAt finds no block and the new block is appended.
void BlockList::InsertAt(OffsetT position, Block block)
{
    if (Size() == 0) {
        // The lone empty block of an empty content gives way.
        m_Root = MakeNode(std::move(block));
        return;
    }
    CutAt(position);
    InsertBoundary(position, MakeNode(std::move(block)));
}

// `position` must lie inside a block held in memory. The bytes go in before the byte at
// `position`, and a position at a block's end belongs to the next block. Only sizes change, so
// counts stay.
void BlockList::InsertIntoBlock(OffsetT position, const char* bytes, OffsetT length)
{
    Node* node = m_Root.get();
    OffsetT base = 0;
    while (node) {
        const OffsetT nodeStart = base + node->leftTotal;
        // Every subtree on the way down holds the block and grows with it.
        node->total += length;
        if (position < nodeStart) {
            node->leftTotal += length;
            node = node->left.get();
        } else if (position < nodeStart + node->block.size) {
            Block& block = node->block;
            block.data.insert(block.data.begin() + static_cast<std::ptrdiff_t>(position - nodeStart), bytes,
                              bytes + length);
            block.size += length;
            return;
        } else {
            base = nodeStart + node->block.size;
            node = node->right.get();
        }
    }
}

// The old blocks of [from, to) are freed with `middle`, and `block` takes their place as one node.
void BlockList::ReplaceRange(OffsetT from, OffsetT to, Block block)
{
    NodePtr left;
    NodePtr middle;
    NodePtr right;
    Extract(from, to, left, middle, right);
    m_Root = Join(Join(std::move(left), MakeNode(std::move(block))), std::move(right));
}

// Visits nodes in order, so bytes are appended in content order. A block from disk adds only its
// size.
void BlockList::Fold(Node* node, Block& into)
{
    if (!node)
        return;
    Fold(node->left.get(), into);
    into.size += node->block.size;
    into.data.insert(into.data.end(), node->block.data.begin(), node->block.data.end());
    Fold(node->right.get(), into);
}

// Example: blocks of 3 and 2 bytes in memory become one block of 5, with the first block's bytes
// followed by the second's.
void BlockList::MergeRange(OffsetT from, OffsetT to)
{
    NodePtr left;
    NodePtr middle;
    NodePtr right;
    Extract(from, to, left, middle, right);
    // The first block keeps its bytes; it is the leftmost node of the middle.
    Node* firstNode = middle.get();
    while (firstNode && firstNode->left)
        firstNode = firstNode->left.get();
    Block merged;
    if (firstNode) {
        merged = std::move(firstNode->block);
        // Emptied so that Fold, which visits this node again, counts its size and bytes only once.
        firstNode->block = Block();
        Fold(middle.get(), merged);
    }
    m_Root = Join(Join(std::move(left), MakeNode(std::move(merged))), std::move(right));
}

// `several` forbids zero-size blocks, which only a lone node may have. Besides block shape, this
// checks heap order against both children and recomputes the three cached fields.
bool BlockList::CheckNode(const Node* node, bool several)
{
    if (!node)
        return true;
    const Block& block = node->block;
    if (several && block.size == 0)
        return false;
    if (!block.IsFromDisk() && block.data.size() != block.size)
        return false;
    for (const Node* child : {node->left.get(), node->right.get()})
        if (child && child->priority > node->priority)
            return false;
    if (node->leftTotal != Total(node->left.get()) ||
        node->total != node->leftTotal + block.size + Total(node->right.get()) ||
        node->count != Nodes(node->left.get()) + 1 + Nodes(node->right.get()))
        return false;
    return CheckNode(node->left.get(), several) && CheckNode(node->right.get(), several);
}

bool BlockList::Check() const
{
    // A null root fails, because the list keeps at least one node.
    return m_Root && CheckNode(m_Root.get(), m_Root->count > 1);
}
