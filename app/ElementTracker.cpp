/*
 * Keeps both ends of every followed element in one gap buffer sorted by position, and updates it
 * from the text control's notifications. Inserted and Deleted both go through Changed, which
 * matches an Undo or Redo against the recorded history or records a new edit; Apply then moves the
 * gap to the change and shifts, takes out or puts back ends. Reset builds the list from spans, and
 * Follow rebuilds it through AllEnds and SetEnds with new elements added. FollowedElements and
 * OriginsOf read back only elements whose two ends are both present.
 */
#include "ElementTracker.h"

#include <algorithm>
#include <utility>

namespace
{
using KeptValues::Origin;
}

void ElementTracker::Clear()
{
    m_following = false;
    m_ends.clear();
    m_ends.shrink_to_fit();
    m_gapStart = m_gapEnd = 0;
    m_shift = 0;
    m_elements.clear();
    m_elements.shrink_to_fit();
    m_history.clear();
    m_history.shrink_to_fit();
    m_done = 0;
    m_cuts.clear();
}

// The spans must come in order of their starts and nest. For spans [0,10), [2,5) and [5,8), the
// ends come out as 0 open, 2 open, 5 close, 5 open, 8 close, 10 close.
void ElementTracker::Reset(const std::vector<Span>& spans)
{
    Clear();
    m_following = true;
    m_elements.resize(spans.size());
    std::vector<End> ends;
    ends.reserve(2 * spans.size());
    // The elements of a text nest: each closes before the one around it,
    // so a stack of those open puts the ends in order as they come.
    std::vector<uint32_t> open;
    const auto closeUpTo = [&](std::size_t at) {
        // Uses <= so that an element closing where the next one starts goes in first. This is the
        // order SetEnds sorts by.
        while (!open.empty() && spans[open.back()].end <= at) {
            ends.push_back({static_cast<uint32_t>(spans[open.back()].end), open.back(), true});
            open.pop_back();
        }
    };
    for (std::size_t i = 0; i < spans.size(); ++i) {
        Element& element = m_elements[i];
        element.origin = {static_cast<uint32_t>(i), Origin::State::Same};
        element.leaf = spans[i].leaf;
        element.present = 2;
        closeUpTo(spans[i].start);
        ends.push_back({static_cast<uint32_t>(spans[i].start), static_cast<uint32_t>(i), false});
        open.push_back(static_cast<uint32_t>(i));
    }
    // The largest size_t closes every span still open, innermost first.
    closeUpTo(static_cast<std::size_t>(-1));
    SetEnds(std::move(ends));
}

void ElementTracker::SetEnds(std::vector<End> ends)
{
    const auto before = [](const End& a, const End& b) {
        return a.at != b.at ? a.at < b.at : (a.closing && !b.closing);
    };
    // The list Reset builds is already in order, so the sort is skipped there. stable_sort keeps
    // ends of the same kind at the same place in the order they came.
    if (!std::is_sorted(ends.begin(), ends.end(), before))
        std::stable_sort(ends.begin(), ends.end(), before);
    m_ends = std::move(ends);
    // An empty gap at the end with no shift means every stored position is a true one.
    m_gapStart = m_gapEnd = m_ends.size();
    m_shift = 0;
}

std::vector<ElementTracker::End> ElementTracker::AllEnds() const
{
    std::vector<End> ends;
    ends.reserve(Count());
    for (std::size_t i = 0; i < Count(); ++i)
        ends.push_back({static_cast<uint32_t>(PositionAt(i)), EndAt(i).id, EndAt(i).closing});
    return ends;
}

std::size_t ElementTracker::FirstAfter(int64_t at) const
{
    std::size_t low = 0, high = Count();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const int64_t position = PositionAt(middle);
        // Binary search. For ends at 3 (closing) and 3 (opening), FirstAfter(3) gives the index of
        // the opening one.
        if (position < at || (position == at && EndAt(middle).closing))
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

// An end that crosses the gap changes form. Moving behind the gap it loses m_shift, and moving in
// front of it it gains m_shift. Unsigned wrap keeps both directions exact modulo 2^32.
void ElementTracker::MoveGap(std::size_t to)
{
    const std::size_t gap = m_gapEnd - m_gapStart;
    while (m_gapStart > to) {
        --m_gapStart;
        End moved = m_ends[m_gapStart];
        moved.at -= m_shift;
        m_ends[m_gapStart + gap] = moved;
    }
    while (m_gapStart < to) {
        End moved = m_ends[m_gapStart + gap];
        moved.at += m_shift;
        m_ends[m_gapStart] = moved;
        ++m_gapStart;
    }
    m_gapEnd = m_gapStart + gap;
}

void ElementTracker::MakeRoom(std::size_t count)
{
    const std::size_t gap = m_gapEnd - m_gapStart;
    if (gap >= count)
        return;
    const std::size_t after = m_ends.size() - m_gapEnd;
    // Growth is at least half the buffer plus 64, so repeated insertions cost little on average.
    // From size 100, gap 0 and count 3, it grows by 114 to 214, and the tail moves to the new end.
    const std::size_t grown = std::max(count, m_ends.size() / 2 + 64);
    m_ends.resize(m_ends.size() + grown - gap);
    std::move_backward(m_ends.begin() + static_cast<std::ptrdiff_t>(m_gapEnd),
                       m_ends.begin() + static_cast<std::ptrdiff_t>(m_gapEnd + after), m_ends.end());
    m_gapEnd = m_ends.size() - after;
}

uint32_t ElementTracker::LeafBefore(std::size_t index) const
{
    if (index == 0)
        return kNoId;
    const End& end = EndAt(index - 1);
    // The place lies inside a leaf's text only when the end just before it is that leaf's opening
    // end.
    return !end.closing && m_elements[end.id].leaf ? end.id : kNoId;
}

void ElementTracker::Inserted(std::size_t at, std::size_t length, Step step, const TextHash& textHash)
{
    Changed(true, at, length, step, textHash);
}

void ElementTracker::Deleted(std::size_t at, std::size_t length, Step step, const TextHash& textHash)
{
    Changed(false, at, length, step, textHash);
}

void ElementTracker::Changed(bool insert, std::size_t at, std::size_t length, Step step, const TextHash& textHash)
{
    if (!m_following || length == 0)
        return;
    if (step == Step::Undo && m_done > 0) {
        Change& change = m_history[m_done - 1];
        // An Undo matches the last done change only if it has the opposite direction, the same
        // place and the same length.
        if (change.insert != insert && change.at == at && change.length == length) {
            --m_done;
            // The inverse of the change: taken as the change itself with its
            // direction turned.
            change.insert = insert;
            Apply(change, false);
            change.insert = !insert;
            return;
        }
    } else if (step == Step::Redo && m_done < m_history.size()) {
        Change& change = m_history[m_done];
        if (change.insert == insert && change.at == at && change.length == length) {
            ++m_done;
            Apply(change, false);
            return;
        }
    }
    if (step != Step::Edit) {
        // A step of a history this never saw: what it brings back is not
        // known, and the mirror no longer fits the control's.
        m_history.clear();
        m_done = 0;
        m_cuts.clear();
        // Not recorded: nothing it took out can be put back.
        Change lone{insert, at, length, {}, kNoId, {}, 0};
        Apply(lone, true);
        return;
    }
    std::vector<End> pasted;
    if (insert)
        pasted = PastedEnds(length, textHash);
    // A new edit drops the undone changes. m_cuts may still point at them, which PastedEnds checks
    // through m_done and the fields.
    m_history.resize(m_done);
    m_history.push_back({insert, at, length, std::move(pasted), kNoId, {}, 0});
    ++m_done;
    // Apply fills change.ends, and RememberCut needs them, so Apply comes first.
    Apply(m_history.back(), true);
    if (!insert)
        RememberCut(m_done - 1, textHash);
}

void ElementTracker::RememberCut(std::size_t index, const TextHash& textHash)
{
    Change& change = m_history[index];
    // The hash is asked only for a deletion that took ends.
    if (!textHash || change.ends.empty())
        return;
    change.textHash = textHash();
    m_cuts.emplace(change.length, index);
}

std::vector<ElementTracker::End> ElementTracker::PastedEnds(std::size_t length, const TextHash& textHash)
{
    std::vector<End> pasted;
    const auto [first, last] = m_cuts.equal_range(length);
    if (!textHash || first == last)
        return pasted;
    const uint64_t hash = textHash();
    for (auto candidate = first; candidate != last; ++candidate) {
        const std::size_t index = candidate->second;
        if (index >= m_done)
            continue;
        const Change& cut = m_history[index];
        // The index may now hold another change, so every field is checked again.
        if (cut.insert || cut.length != length || cut.textHash != hash || cut.ends.empty())
            continue;
        // Copies of the elements it took whole, as new elements.
        std::unordered_map<uint32_t, uint32_t> copies;
        // Only elements whose opening end lies in the cut get an entry. A copy is made at their
        // closing end, so only elements cut whole are copied.
        for (const End& end : cut.ends)
            if (!end.closing)
                copies.emplace(end.id, kNoId);
        for (const End& end : cut.ends) {
            const auto copy = copies.find(end.id);
            if (!end.closing || copy == copies.end())
                continue;
            copy->second = static_cast<uint32_t>(m_elements.size());
            Element element = m_elements[end.id];
            // Starts at 0; Apply counts each pasted end, bringing it to 2.
            element.present = 0; // counted as the ends come in
            m_elements.push_back(element);
        }
        for (const End& end : cut.ends) {
            const auto copy = copies.find(end.id);
            if (copy != copies.end() && copy->second != kNoId)
                pasted.push_back({end.at, copy->second, end.closing});
        }
        // The first matching cut is taken.
        return pasted;
    }
    return pasted;
}

void ElementTracker::Apply(Change& change, bool userEdit)
{
    const auto at = static_cast<uint32_t>(change.at);
    const auto length = static_cast<uint32_t>(change.length);
    // With the gap moved to the change, the ends before it keep their positions and those after it
    // move only through m_shift.
    const std::size_t first = FirstAfter(at);
    MoveGap(first);
    uint32_t touched = kNoId;
    if (change.insert) {
        if (userEdit)
            touched = LeafBefore(first);
        m_shift += length;
        // Ends that were deleted with this text come back with it.
        MakeRoom(change.ends.size());
        for (const End& end : change.ends) {
            // Ends that come back are written into the gap at their true positions.
            m_ends[m_gapStart++] = {static_cast<uint32_t>(at + end.at), end.id, end.closing};
            ++m_elements[end.id].present;
        }
        change.ends.clear();
    } else {
        // An end opening at `at`, or closing at `at + length`, lies inside the deleted text and is
        // taken out. One closing at `at` or opening at `at + length` stays.
        const std::size_t last = FirstAfter(static_cast<int64_t>(at) + length);
        // A deletion touches a leaf only when it takes no ends, that is, when it lies wholly
        // inside the leaf's text.
        if (userEdit && last == first)
            touched = LeafBefore(first);
        change.ends.reserve(last - first);
        for (std::size_t i = first; i < last; ++i) {
            const End& end = m_ends[m_gapEnd + (i - first)];
            // The end after the gap holds its position less m_shift, so m_shift is added back. It
            // is stored relative to `at` so it can come back wherever the text is reinserted.
            change.ends.push_back({static_cast<uint32_t>(end.at + m_shift - at), end.id, end.closing});
            --m_elements[end.id].present;
        }
        // Widening the gap takes the ends out without moving any.
        m_gapEnd += last - first;
        m_shift -= length;
    }
    if (userEdit) {
        change.touched = touched;
        if (touched != kNoId) {
            Origin& origin = m_elements[touched].origin;
            change.touchedOrigin = origin;
            origin.state = Origin::State::Written;
        }
    } else if (change.touched != kNoId) {
        // On Undo the swap puts back the origin from before the edit and keeps Written; the Redo
        // swaps them again.
        std::swap(m_elements[change.touched].origin, change.touchedOrigin);
    }
}

std::vector<ElementTracker::Followed> ElementTracker::FollowedElements() const
{
    std::vector<Followed> whole;
    if (!m_following)
        return whole;
    // An opening end always comes before its closing end, so the index is set before the end
    // position is filled in.
    constexpr std::size_t kNotYet = static_cast<std::size_t>(-1);
    std::vector<std::size_t> indexOf(m_elements.size(), kNotYet);
    for (std::size_t i = 0; i < Count(); ++i) {
        const End& end = EndAt(i);
        const Element& element = m_elements[end.id];
        // An element with an end gone is no longer whole and is left out.
        if (element.present != 2)
            continue;
        const auto position = static_cast<std::size_t>(PositionAt(i));
        if (!end.closing) {
            indexOf[end.id] = whole.size();
            whole.push_back({position, position, element.origin});
        } else if (indexOf[end.id] != kNotYet) {
            whole[indexOf[end.id]].end = position;
        }
    }
    return whole;
}

KeptValues::Origins ElementTracker::OriginsOf(const std::vector<Span>& spans) const
{
    KeptValues::Origins origins(spans.size());
    const std::vector<Followed> whole = FollowedElements();
    std::size_t next = 0;
    // Both lists are in order of starts, so one forward walk suffices. Nested elements can share a
    // start, so all of them are checked for the same end.
    for (std::size_t k = 0; k < spans.size(); ++k) {
        while (next < whole.size() && whole[next].start < spans[k].start)
            ++next;
        for (std::size_t j = next; j < whole.size() && whole[j].start == spans[k].start; ++j)
            if (whole[j].end == spans[k].end) {
                origins[k] = whole[j].origin;
                break;
            }
    }
    return origins;
}

void ElementTracker::Follow(const std::vector<Span>& spans, const KeptValues::Origins& origins)
{
    if (!m_following || origins.size() != spans.size())
        return;
    const KeptValues::Origins known = OriginsOf(spans);
    std::vector<End> added;
    for (std::size_t k = 0; k < spans.size(); ++k) {
        // A span already followed whole keeps its origin, and a span with nothing known is not
        // followed.
        if (known[k].state != Origin::State::Unknown || origins[k].state == Origin::State::Unknown)
            continue;
        const auto id = static_cast<uint32_t>(m_elements.size());
        m_elements.push_back({origins[k], spans[k].leaf, 2});
        added.push_back({static_cast<uint32_t>(spans[k].start), id, false});
        added.push_back({static_cast<uint32_t>(spans[k].end), id, true});
    }
    if (added.empty())
        return;
    // Rebuilding the list resets the gap and shift. Ids stay valid, so the history's stored ends
    // still name the right elements.
    std::vector<End> ends = AllEnds();
    ends.insert(ends.end(), added.begin(), added.end());
    SetEnds(std::move(ends));
}
