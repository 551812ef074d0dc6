// The elements of a text followed through edits, Undo and Redo, checked
// against a plain model: the text as a row of characters, each element
// carried by its first and its last character, and the history kept as a
// copy of the whole state after each change.
#include "ElementTracker.h"
#include "XmlValueElements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using KeptValues::Origin;
using Span = XmlValueElements::Span;
using Step = ElementTracker::Step;
constexpr uint32_t kNoOne = UINT32_MAX;

struct ModelElement
{
    Origin origin;
    bool leaf = false;
};

// What Undo and Redo bring back: the characters of the text, by number,
// and what is known of each element.
struct State
{
    std::vector<uint32_t> text;
    std::vector<ModelElement> elements;
};

struct Change
{
    bool insert;
    std::size_t at, length;
    // A hash of the bytes, for the edits that pass one.
    uint64_t hash = 0;
};

class Model
{
public:
    // Elements nested at random in a text of about `size` characters.
    void Build(std::mt19937& random, std::size_t size, std::vector<Span>& spans)
    {
        State& state = Now();
        std::uniform_int_distribution<int> percent(0, 99);
        std::vector<uint32_t> open;
        while (state.text.size() < size || !open.empty()) {
            const int roll = percent(random);
            const bool canOpen = state.text.size() < size;
            if (canOpen && roll < 25) {
                const auto id = static_cast<uint32_t>(state.elements.size());
                state.elements.push_back({{id, Origin::State::Same}, true});
                spans.push_back({state.text.size(), 0, true});
                if (!open.empty())
                    state.elements[open.back()].leaf = false;
                open.push_back(id);
                NewCharacter(state, id, kNoOne);
                NewCharacter(state, kNoOne, kNoOne); // no element closes where it opens
            } else if (!open.empty() && (roll < 50 || !canOpen)) {
                NewCharacter(state, kNoOne, open.back());
                spans[open.back()].end = state.text.size();
                open.pop_back();
            } else {
                NewCharacter(state, kNoOne, kNoOne);
            }
        }
        for (std::size_t i = 0; i < spans.size(); ++i)
            spans[i].leaf = state.elements[i].leaf;
    }

    void Edit(const Change& change)
    {
        State next = Now();
        std::vector<uint32_t> cut;
        Apply(next, change, &cut);
        m_history.resize(m_done + 1);
        m_history.push_back(std::move(next));
        m_changes.resize(m_done);
        m_cuts.resize(m_done);
        m_changes.push_back(change);
        // A deletion that took ends is what a paste of its bytes copies.
        const bool tookEnds = std::any_of(cut.begin(), cut.end(), [&](uint32_t c) {
            return m_opens[c] != kNoOne || m_closes[c] != kNoOne;
        });
        if (change.insert || !tookEnds)
            m_changes.back().hash = 0;
        m_cuts.push_back(std::move(cut));
        ++m_done;
    }

    // A deletion done that a paste can copy, when there is one.
    bool Cut(std::mt19937& random, Change* change) const
    {
        std::vector<std::size_t> cuts;
        for (std::size_t k = 0; k < m_done; ++k)
            if (m_changes[k].hash != 0)
                cuts.push_back(k);
        if (cuts.empty())
            return false;
        *change = m_changes[cuts[random() % cuts.size()]];
        return true;
    }

    // The change an Undo makes (the last one done, turned round), or none.
    bool Undo(Change* change)
    {
        if (m_done == 0)
            return false;
        *change = m_changes[--m_done];
        change->insert = !change->insert;
        return true;
    }
    bool Redo(Change* change)
    {
        if (m_done == m_changes.size())
            return false;
        *change = m_changes[m_done++];
        return true;
    }

    // Whether an Undo would make `change`.
    bool FitsUndo(const Change& change) const
    {
        return m_done > 0 && m_changes[m_done - 1].insert != change.insert &&
               m_changes[m_done - 1].at == change.at && m_changes[m_done - 1].length == change.length;
    }

    // A change that fits no history: taken as an edit, the history gone.
    void Lost(const Change& change)
    {
        State next = Now();
        std::vector<uint32_t> cut;
        Apply(next, {change.insert, change.at, change.length, 0}, &cut);
        m_history = {std::move(next)};
        m_changes.clear();
        m_cuts.clear();
        m_done = 0;
    }

    // A new element at `span` (whose end characters carry none yet), known
    // as `origin`; it is in every state that holds its characters.
    void Follow(const Span& span, const Origin& origin)
    {
        const auto id = static_cast<uint32_t>(Now().elements.size());
        for (State& state : m_history)
            state.elements.push_back({origin, span.leaf});
        m_opens[Now().text[span.start]] = id;
        m_closes[Now().text[span.end - 1]] = id;
    }

    std::vector<ElementTracker::Followed> Whole() const
    {
        const State& state = Now();
        std::vector<ElementTracker::Followed> whole;
        for (std::size_t at = 0; at < state.text.size(); ++at) {
            const uint32_t id = m_opens[state.text[at]];
            if (id == kNoOne)
                continue;
            for (std::size_t end = at; end < state.text.size(); ++end)
                if (m_closes[state.text[end]] == id)
                    whole.push_back({at, end + 1, state.elements[id].origin});
        }
        return whole;
    }

    std::size_t Size() const { return Now().text.size(); }
    // Whether no element begins or ends with the character at `at`.
    bool Plain(std::size_t at) const
    {
        return m_opens[Now().text[at]] == kNoOne && m_closes[Now().text[at]] == kNoOne;
    }

private:
    State& Now() { return m_history[m_done]; }
    const State& Now() const { return m_history[m_done]; }

    void NewCharacter(State& state, uint32_t opens, uint32_t closes)
    {
        state.text.push_back(static_cast<uint32_t>(m_opens.size()));
        m_opens.push_back(opens);
        m_closes.push_back(closes);
    }

    // The element whose text holds the place `at`, when one holds no other:
    // the last end at or before it (one closing at it first) opens a leaf.
    uint32_t LeafAt(const State& state, std::size_t at) const
    {
        for (std::size_t c = at; c-- > 0;) {
            if (m_closes[state.text[c]] != kNoOne)
                return kNoOne;
            const uint32_t id = m_opens[state.text[c]];
            if (id != kNoOne)
                return state.elements[id].leaf ? id : kNoOne;
        }
        return kNoOne;
    }

    void Apply(State& state, const Change& change, std::vector<uint32_t>* cut)
    {
        const auto at = static_cast<std::ptrdiff_t>(change.at);
        const auto length = static_cast<std::ptrdiff_t>(change.length);
        uint32_t touched = kNoOne;
        if (change.insert) {
            touched = LeafAt(state, change.at);
            const std::vector<uint32_t>* pasted = Pasted(change);
            std::vector<uint32_t> typed;
            for (std::size_t i = 0; i < change.length; ++i) {
                typed.push_back(static_cast<uint32_t>(m_opens.size()));
                m_opens.push_back(kNoOne);
                m_closes.push_back(kNoOne);
            }
            if (pasted)
                CopyElements(state, *pasted, typed);
            state.text.insert(state.text.begin() + at, typed.begin(), typed.end());
        } else {
            const bool plain = std::all_of(state.text.begin() + at, state.text.begin() + at + length,
                                           [&](uint32_t c) { return m_opens[c] == kNoOne && m_closes[c] == kNoOne; });
            if (plain)
                touched = LeafAt(state, change.at);
            cut->assign(state.text.begin() + at, state.text.begin() + at + length);
            state.text.erase(state.text.begin() + at, state.text.begin() + at + length);
        }
        if (touched != kNoOne)
            state.elements[touched].origin.state = Origin::State::Written;
    }

    // The characters a deletion done by the user took, when its hash is
    // `change.hash`: what a paste of them copies.
    const std::vector<uint32_t>* Pasted(const Change& change) const
    {
        if (change.hash == 0)
            return nullptr;
        for (std::size_t k = 0; k < m_done; ++k)
            if (!m_changes[k].insert && m_changes[k].hash == change.hash && m_changes[k].length == change.length)
                return &m_cuts[k];
        return nullptr;
    }

    // Gives the characters `typed` copies of the elements `cut` holds
    // whole, in `state` (the one being made) and every other.
    void CopyElements(State& made, const std::vector<uint32_t>& cut, const std::vector<uint32_t>& typed)
    {
        for (std::size_t k = 0; k < cut.size(); ++k) {
            const uint32_t id = m_opens[cut[k]];
            if (id == kNoOne)
                continue;
            for (std::size_t e = k; e < cut.size(); ++e)
                if (m_closes[cut[e]] == id) {
                    const auto copy = static_cast<uint32_t>(made.elements.size());
                    const ModelElement element = made.elements[id];
                    for (State& state : m_history)
                        state.elements.push_back(element);
                    made.elements.push_back(element);
                    m_opens[typed[k]] = copy;
                    m_closes[typed[e]] = copy;
                }
        }
    }

    std::vector<State> m_history{State()};
    std::vector<Change> m_changes;
    std::vector<std::vector<uint32_t>> m_cuts;
    std::size_t m_done = 0;
    // By character: the element it opens or closes.
    std::vector<uint32_t> m_opens, m_closes;
};

std::string Shown(const std::vector<ElementTracker::Followed>& elements)
{
    std::ostringstream out;
    for (const auto& e : elements)
        out << "[" << e.start << "," << e.end << " #" << e.origin.element << " "
            << static_cast<int>(e.origin.state) << "] ";
    return out.str();
}

void Tell(ElementTracker& tracker, const Change& change, Step step)
{
    if (change.insert)
        tracker.Inserted(change.at, change.length, step);
    else
        tracker.Deleted(change.at, change.length, step);
}

bool Same(const std::vector<ElementTracker::Followed>& a, const std::vector<ElementTracker::Followed>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.start == y.start && x.end == y.end && x.origin == y.origin;
    });
}
}

TEST(ElementTrackerTest, FollowsElementsThroughEditsUndoAndRedoAsAPlainModelDoes)
{
    std::mt19937 random(20240553);
    for (int run = 0; run < 3000; ++run) {
        Model model;
        std::vector<Span> spans;
        model.Build(random, 10 + random() % 50, spans);
        ElementTracker tracker;
        tracker.Reset(spans);
        std::ostringstream steps;
        uint64_t hashes = 0;
        for (int step = 0; step < 40; ++step) {
            const int kind = static_cast<int>(random() % 100);
            Change change{};
            if (kind < 30 || model.Size() < 4) {
                change = {true, random() % (model.Size() + 1), 1 + random() % 6};
                model.Edit(change);
                tracker.Inserted(change.at, change.length, Step::Edit);
                steps << "insert " << change.at << "+" << change.length << "; ";
            } else if (kind < 55) {
                const std::size_t at = random() % model.Size();
                change = {false, at, 1 + random() % std::min<std::size_t>(model.Size() - at, 12), ++hashes};
                model.Edit(change);
                tracker.Deleted(change.at, change.length, Step::Edit, [&] { return change.hash; });
                steps << "cut " << change.at << "+" << change.length << " #" << change.hash << "; ";
            } else if (kind < 60) {
                // A paste of what a cut took.
                if (!model.Cut(random, &change))
                    continue;
                change.insert = true;
                change.at = random() % (model.Size() + 1);
                model.Edit(change);
                tracker.Inserted(change.at, change.length, Step::Edit, [&] { return change.hash; });
                steps << "paste " << change.at << "+" << change.length << " #" << change.hash << "; ";
            } else if (kind < 78) {
                if (model.Undo(&change)) {
                    Tell(tracker, change, Step::Undo);
                    steps << "undo; ";
                }
            } else if (kind < 94) {
                if (model.Redo(&change)) {
                    Tell(tracker, change, Step::Redo);
                    steps << "redo; ";
                }
            } else if (kind < 97) {
                // An Undo of a history the tracker never saw.
                change = {true, random() % (model.Size() + 1), 1 + random() % 3};
                if (model.FitsUndo(change))
                    continue;
                model.Lost(change);
                tracker.Inserted(change.at, change.length, Step::Undo);
                steps << "lost insert " << change.at << "+" << change.length << "; ";
            } else {
                // A save: a new element where nothing was followed.
                std::size_t start = random() % model.Size();
                std::size_t end = start + 2 + random() % 5;
                if (end > model.Size() || !model.Plain(start) || !model.Plain(end - 1))
                    continue;
                const std::vector<Span> added{{start, end, random() % 2 == 0}};
                const std::vector<Origin> origins{{static_cast<uint32_t>(random() % 5), Origin::State::Same}};
                model.Follow(added[0], origins[0]);
                tracker.Follow(added, origins);
                steps << "follow " << start << "-" << end << "; ";
            }
            const auto expected = model.Whole();
            const auto followed = tracker.FollowedElements();
            ASSERT_TRUE(Same(followed, expected)) << "run " << run << ": " << steps.str() << "\n got      "
                                                  << Shown(followed) << "\n expected " << Shown(expected);
        }
        // What is known of the spans of the elements followed, and of a
        // span that is none of them.
        const auto whole = model.Whole();
        std::vector<Span> asked;
        for (const auto& e : whole)
            asked.push_back({e.start, e.end, false});
        asked.push_back({0, model.Size() + 1, false});
        const KeptValues::Origins origins = tracker.OriginsOf(asked);
        ASSERT_EQ(origins.size(), asked.size());
        for (std::size_t k = 0; k < whole.size(); ++k)
            EXPECT_EQ(origins[k], whole[k].origin) << "run " << run;
        EXPECT_EQ(origins.back().state, Origin::State::Unknown);
    }
}

TEST(ElementTrackerTest, ScansTheValueElementsOfXmlText)
{
    const std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [ <!-- > <real/> ] --> <!ELEMENT dict ANY>]>\n"
                             "<plist version=\"1.0\"><dict><key>a</key><array>"
                             "<string>x<!-- <real/> --></string><true/><![CDATA[<date>]]><data a=\">\">AA==</data>"
                             "</array><key>u</key><dict><key>CF$UID</key><integer>1</integer></dict></dict></plist>";
    const std::vector<Span> spans = XmlValueElements::Scan(text.data(), text.size());
    std::vector<std::string> seen;
    for (const Span& span : spans)
        seen.push_back(text.substr(span.start, span.end - span.start) + (span.leaf ? " leaf" : ""));
    const std::vector<std::string> expected{
        text.substr(text.find("<dict>"), text.rfind("</dict>") + 7 - text.find("<dict>")),
        text.substr(text.find("<array>"), text.find("</array>") + 8 - text.find("<array>")),
        "<string>x<!-- <real/> --></string> leaf",
        "<true/> leaf",
        "<data a=\">\">AA==</data> leaf",
        "<dict><key>CF$UID</key><integer>1</integer></dict>",
        "<integer>1</integer> leaf",
    };
    EXPECT_EQ(seen, expected);
}

TEST(ElementTrackerTest, TextCutAndPastedTakesItsElementsAlong)
{
    // "<a><b>xx</b><c>yy</c></a>": a holds b and c, leaves both.
    const std::vector<Span> spans{{0, 25, false}, {3, 12, true}, {12, 21, true}};
    const auto element = [](std::size_t start, std::size_t end, uint32_t origin) {
        return ElementTracker::Followed{start, end, {origin, Origin::State::Same}};
    };
    const auto hash = [](uint64_t value) { return [value] { return value; }; };
    ElementTracker tracker;
    tracker.Reset(spans);
    // b cut, then pasted after c: the same bytes.
    tracker.Deleted(3, 9, Step::Edit, hash(7));
    tracker.Inserted(12, 9, Step::Edit, hash(7));
    using List = std::vector<ElementTracker::Followed>;
    const List moved{element(0, 25, 0), element(3, 12, 2), element(12, 21, 1)};
    EXPECT_TRUE(Same(tracker.FollowedElements(), moved)) << Shown(tracker.FollowedElements());
    // Undo takes the paste back and brings b back where it was; Redo both.
    tracker.Deleted(12, 9, Step::Undo);
    tracker.Inserted(3, 9, Step::Undo);
    const List original{element(0, 25, 0), element(3, 12, 1), element(12, 21, 2)};
    EXPECT_TRUE(Same(tracker.FollowedElements(), original)) << Shown(tracker.FollowedElements());
    tracker.Deleted(3, 9, Step::Redo);
    tracker.Inserted(12, 9, Step::Redo);
    EXPECT_TRUE(Same(tracker.FollowedElements(), moved)) << Shown(tracker.FollowedElements());

    // Other bytes of the same length, typed or copied, are new.
    tracker.Reset(spans);
    tracker.Deleted(3, 9, Step::Edit, hash(7));
    tracker.Inserted(12, 9, Step::Edit, hash(8));
    EXPECT_TRUE(Same(tracker.FollowedElements(), List{element(0, 25, 0), element(3, 12, 2)}))
        << Shown(tracker.FollowedElements());
}
