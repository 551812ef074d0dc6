#pragma once
// Follows the value elements of a document's text through the edits made to
// it, so that each element of the document as read is known where it is
// now, or known to be gone or changed: the text alone cannot tell which of
// two identical lines was deleted, the edits can (KeptValues then saves
// each element with what its text cannot show).
//
// An element is followed by its two ends, its first byte and the byte after
// its last, kept in one sorted list: an insertion moves the ends after it, a
// deletion takes the ends inside it out (an element with an end gone is no
// longer whole and stands for nothing). Text inserted inside an element
// that holds no other (a leaf: a string, a date, a number) changes it: it is
// then saved as written.
//
// Undo and Redo give back exactly the changes made before, in reverse and
// again: each change is kept with what it took out or changed, so that an
// Undo puts the ends and the state back (also after a save) and a Redo takes
// them again. The notifications of the text control drive it: Edit for a
// change the user makes, Undo and Redo for the steps of the control's own
// history, which this mirrors step for step. A step that does not fit the
// mirror (a history this never saw) is taken as an edit, and the mirror is
// dropped.
//
// Text cut and pasted again is the same text: an insertion whose bytes are
// those of a deletion the history holds takes along copies of the elements
// that deletion took whole (a line moved by Cut and Paste keeps its value).
// Typed or copied text is new.
//
// The cost of a change is a search in the list plus the elements between it
// and the change before: the ends after a change are moved all at once by a
// shift kept at a gap in the list, which moves to where the user types.
// Plain C++.
#include "KeptValues.h"
#include "XmlValueElements.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

class ElementTracker
{
public:
    using Span = XmlValueElements::Span;
    enum class Step
    {
        Edit,
        Undo,
        Redo,
    };

    // Follows each of `spans` (the value elements of a text, in order) as
    // the element of the document as read at the same place: span i is
    // element i. The history starts anew.
    void Reset(const std::vector<Span>& spans);
    // Follows nothing: every change is passed over.
    void Clear();
    bool Following() const { return m_following; }

    // `length` bytes were inserted at `at`, or deleted from it. `textHash`,
    // when given, hashes the bytes inserted or deleted; it is asked only
    // when a deletion took ends of elements, or an insertion has the length
    // of such a deletion.
    using TextHash = std::function<uint64_t()>;
    void Inserted(std::size_t at, std::size_t length, Step step, const TextHash& textHash = {});
    void Deleted(std::size_t at, std::size_t length, Step step, const TextHash& textHash = {});

    // What is known of each of `spans`, the value elements of the text as it
    // is now: an element followed whole since it was read, one changed, or
    // nothing (text typed or pasted, or an element whose tag was cut).
    KeptValues::Origins OriginsOf(const std::vector<Span>& spans) const;

    // Follows from now on each of `spans` that is not followed whole yet
    // and of which `origins` (one for each span) knows something; the
    // others are left as they are.
    void Follow(const std::vector<Span>& spans, const KeptValues::Origins& origins);

    // The elements followed whole, in the order of their starts.
    struct Followed
    {
        std::size_t start = 0, end = 0;
        KeptValues::Origin origin;
    };
    std::vector<Followed> FollowedElements() const;

private:
    static constexpr uint32_t kNoId = UINT32_MAX;

    // One end of an element: its position and which element. Sorted by
    // position, an element's end before another's start at the same place.
    // Eight bytes, as the ends of a large document are many: the control's
    // positions are below 2^31, and positions count modulo 2^32 (see
    // m_shift).
    struct End
    {
        uint32_t at = 0;
        uint32_t id : 31;
        uint32_t closing : 1;
    };
    // What is known of an element, by id.
    struct Element
    {
        KeptValues::Origin origin;
        bool leaf = false;
        // How many of its two ends are in the list.
        uint8_t present = 0;
    };
    // One change as the control's history holds it, with what it took out
    // of the list (ends inside deleted text) and the state of the element it
    // changed before it did; applying it again swaps them back.
    struct Change
    {
        bool insert = false;
        std::size_t at = 0, length = 0;
        std::vector<End> ends; // positions relative to `at`
        uint32_t touched = kNoId;
        KeptValues::Origin touchedOrigin;
        // For a deletion by the user that took ends, a hash of its bytes.
        uint64_t textHash = 0;
    };

    void Changed(bool insert, std::size_t at, std::size_t length, Step step, const TextHash& textHash);
    void Apply(Change& change, bool userEdit);
    // After a deletion by the user: remembers its bytes when it took ends,
    // so that a paste of them takes the elements it took whole along.
    void RememberCut(std::size_t index, const TextHash& textHash);
    // Before an insertion by the user: when its bytes are those of a
    // deletion done, copies of the elements that took, at their places in
    // the text (relative to it).
    std::vector<End> PastedEnds(std::size_t length, const TextHash& textHash);

    // The list is a gap buffer: the ends before the gap hold their
    // positions, those after it their positions less m_shift.
    std::size_t Count() const { return m_ends.size() - (m_gapEnd - m_gapStart); }
    const End& EndAt(std::size_t index) const
    {
        return m_ends[index < m_gapStart ? index : index + (m_gapEnd - m_gapStart)];
    }
    int64_t PositionAt(std::size_t index) const
    {
        return index < m_gapStart ? m_ends[index].at
                                  : static_cast<uint32_t>(m_ends[index + (m_gapEnd - m_gapStart)].at + m_shift);
    }
    // The first end after position `at` (an end closing there comes before
    // it, one opening there after it).
    std::size_t FirstAfter(int64_t at) const;
    void MoveGap(std::size_t to);
    void MakeRoom(std::size_t count);
    // Every end in order with its position, the gap gone.
    std::vector<End> AllEnds() const;
    void SetEnds(std::vector<End> ends);
    // The leaf whose text holds the place just before index `index`, or kNoId.
    uint32_t LeafBefore(std::size_t index) const;

    bool m_following = false;
    std::vector<End> m_ends;
    std::size_t m_gapStart = 0, m_gapEnd = 0;
    uint32_t m_shift = 0;
    std::vector<Element> m_elements;
    std::vector<Change> m_history;
    // How many changes of m_history are in the text; the rest were undone.
    std::size_t m_done = 0;
    // Deletions that took ends of elements, by their length: indices into
    // m_history, checked when used (a later edit may have dropped them).
    std::unordered_multimap<std::size_t, std::size_t> m_cuts;
};
