#include "ElementAlignment.h"

#include <algorithm>
#include <set>
#include <unordered_map>
#include <utility>

namespace ElementAlignment
{
namespace
{
// Myers' method keeps, for every number of differences d, the furthest
// reach on each diagonal: memory grows with d squared, time with d times
// the length. An edit by hand differs in a few elements; past these bounds
// the arrays have little in common and order would say little anyway.
constexpr long kMostDifferences = 1000;
constexpr long kMostWork = 20'000'000;

// The longest common subsequence of a[0, n) and b[0, m), as pairs of
// indices in order; false when it takes more than the bounds allow.
bool Common(const uint64_t* a, long n, const uint64_t* b, long m, std::vector<std::pair<long, long>>& pairs)
{
    const long most = std::min(n + m, kMostDifferences);
    // v[k + offset]: the furthest x reached on diagonal k = x - y.
    const long offset = most + 1;
    std::vector<long> v(static_cast<std::size_t>(2 * most + 3), 0);
    // Before step d, the part of v that step reads: diagonals -d-1 to d+1.
    std::vector<long> trace;
    std::vector<std::size_t> starts;
    long work = 0;
    long found = -1;
    for (long d = 0; d <= most && found < 0; ++d) {
        starts.push_back(trace.size());
        trace.insert(trace.end(), v.begin() + (offset - d - 1), v.begin() + (offset + d + 2));
        for (long k = -d; k <= d; k += 2) {
            long x = (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1])) ? v[offset + k + 1]
                                                                                  : v[offset + k - 1] + 1;
            long y = x - k;
            while (x < n && y < m && a[x] == b[y]) {
                ++x;
                ++y;
                ++work;
            }
            v[offset + k] = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
        work += d + 1;
        if (work > kMostWork)
            return false;
    }
    if (found < 0)
        return false;
    long x = n, y = m;
    for (long d = found; d >= 0; --d) {
        const long* before = trace.data() + starts[static_cast<std::size_t>(d)] + d + 1; // diagonal 0
        const long k = x - y;
        const long previous = (k == -d || (k != d && before[k - 1] < before[k + 1])) ? k + 1 : k - 1;
        const long px = before[previous];
        const long py = px - previous;
        // The run of equal elements that ends this step.
        while (x > px && y > py && x > 0 && y > 0) {
            --x;
            --y;
            pairs.emplace_back(x, y);
        }
        x = px;
        y = py;
    }
    std::reverse(pairs.begin(), pairs.end());
    return true;
}

// Where a common run could pair an element with any of several equal old
// ones, the one at the same place: each pair moves, between its neighbours,
// to the equal old element nearest to its fresh element's place. Each old
// element lies between the neighbours of two pairs at most.
void PreferSamePlace(const uint64_t* a, long n, std::vector<std::pair<long, long>>& pairs)
{
    for (std::size_t k = 0; k < pairs.size(); ++k) {
        const long low = k > 0 ? pairs[k - 1].first + 1 : 0;
        const long high = k + 1 < pairs.size() ? pairs[k + 1].first - 1 : n - 1;
        const auto [x, y] = pairs[k];
        long best = x;
        for (long at = low; at <= high; ++at)
            if (a[at] == a[x] && std::labs(at - y) < std::labs(best - y))
                best = at;
        pairs[k].first = best;
    }
}

class Aligner
{
public:
    Aligner(const std::vector<uint64_t>& old, const std::vector<uint64_t>& fresh,
            const std::vector<std::size_t>& known, const std::vector<bool>& taken)
        : m_old(old), m_fresh(fresh), m_known(known), m_result(fresh.size(), kNone),
          m_inOrder(fresh.size(), false), m_oldUsed(old.size(), false)
    {
        for (std::size_t i = 0; i < taken.size() && i < old.size(); ++i)
            m_oldUsed[i] = taken[i];
    }

    std::vector<std::size_t> Run()
    {
        const std::size_t n = m_old.size(), m = m_fresh.size();
        // The known pairs; those in order split the rest into runs.
        std::vector<std::pair<std::size_t, std::size_t>> anchors;
        for (std::size_t j = 0; j < m_known.size() && j < m; ++j) {
            const std::size_t i = m_known[j];
            if (i >= n || m_oldUsed[i])
                continue;
            const bool ordered = anchors.empty() || i > anchors.back().first;
            Pair(i, j, ordered);
            if (ordered)
                anchors.emplace_back(i, j);
        }
        std::size_t oldFrom = 0, freshFrom = 0;
        for (std::size_t k = 0; k <= anchors.size(); ++k) {
            const std::size_t oldTo = k < anchors.size() ? anchors[k].first : n;
            const std::size_t freshTo = k < anchors.size() ? anchors[k].second : m;
            AlignRun(oldFrom, oldTo, freshFrom, freshTo);
            oldFrom = oldTo + 1;
            freshFrom = freshTo + 1;
        }
        PairMoved();
        PairInPlace();
        return std::move(m_result);
    }

private:
    bool Free(std::size_t j) const
    {
        return m_result[j] == kNone && (j >= m_known.size() || m_known[j] == kNone);
    }

    void Pair(std::size_t i, std::size_t j, bool ordered)
    {
        m_result[j] = i;
        m_oldUsed[i] = true;
        m_inOrder[j] = ordered;
    }

    // The free elements of old [oldFrom, oldTo) and fresh [freshFrom,
    // freshTo), in order: equal ends first, then the longest common run.
    void AlignRun(std::size_t oldFrom, std::size_t oldTo, std::size_t freshFrom, std::size_t freshTo)
    {
        std::vector<std::size_t> olds, freshes;
        std::vector<uint64_t> oldKeys, freshKeys;
        for (std::size_t i = oldFrom; i < oldTo; ++i)
            if (!m_oldUsed[i]) {
                olds.push_back(i);
                oldKeys.push_back(m_old[i]);
            }
        for (std::size_t j = freshFrom; j < freshTo; ++j)
            if (Free(j)) {
                freshes.push_back(j);
                freshKeys.push_back(m_fresh[j]);
            }
        std::size_t a = 0, b = 0, endOld = olds.size(), endFresh = freshes.size();
        for (; a < endOld && b < endFresh && oldKeys[a] == freshKeys[b]; ++a, ++b)
            Pair(olds[a], freshes[b], true);
        for (; endOld > a && endFresh > b && oldKeys[endOld - 1] == freshKeys[endFresh - 1]; --endOld, --endFresh)
            Pair(olds[endOld - 1], freshes[endFresh - 1], true);
        if (a == endOld || b == endFresh)
            return;
        std::vector<std::pair<long, long>> common;
        const auto oldCount = static_cast<long>(endOld - a);
        if (!Common(oldKeys.data() + a, oldCount, freshKeys.data() + b, static_cast<long>(endFresh - b), common))
            return;
        PreferSamePlace(oldKeys.data() + a, oldCount, common);
        for (const auto& [x, y] : common)
            Pair(olds[a + static_cast<std::size_t>(x)], freshes[b + static_cast<std::size_t>(y)], true);
    }

    // An element moved elsewhere: an old one left with its key, the one
    // nearest to where the element would be had nothing moved.
    void PairMoved()
    {
        std::unordered_map<uint64_t, std::set<std::size_t>> left;
        for (std::size_t i = 0; i < m_old.size(); ++i)
            if (!m_oldUsed[i])
                left[m_old[i]].insert(i);
        if (left.empty())
            return;
        long lastOld = -1, lastFresh = -1;
        for (std::size_t j = 0; j < m_fresh.size(); ++j) {
            if (m_inOrder[j]) {
                lastOld = static_cast<long>(m_result[j]);
                lastFresh = static_cast<long>(j);
                continue;
            }
            if (!Free(j))
                continue;
            const auto found = left.find(m_fresh[j]);
            if (found == left.end() || found->second.empty())
                continue;
            const long expected = std::max(0L, lastOld + (static_cast<long>(j) - lastFresh));
            std::set<std::size_t>& places = found->second;
            auto nearest = places.lower_bound(static_cast<std::size_t>(expected));
            if (nearest == places.end() ||
                (nearest != places.begin() &&
                 expected - static_cast<long>(*std::prev(nearest)) <= static_cast<long>(*nearest) - expected))
                nearest = std::prev(nearest);
            Pair(*nearest, j, false);
            places.erase(nearest);
        }
    }

    // An element changed in place: between two aligned elements, what is
    // left of both pairs in order.
    void PairInPlace()
    {
        std::size_t oldStart = 0;
        std::vector<std::size_t> waiting;
        auto place = [&](std::size_t oldEnd) {
            std::size_t at = oldStart;
            for (const std::size_t k : waiting) {
                while (at < oldEnd && m_oldUsed[at])
                    ++at;
                if (at >= oldEnd)
                    break;
                Pair(at++, k, false);
            }
            waiting.clear();
        };
        for (std::size_t at = 0; at < m_fresh.size(); ++at) {
            if (m_inOrder[at]) {
                place(m_result[at]);
                oldStart = m_result[at] + 1;
            } else if (Free(at)) {
                waiting.push_back(at);
            }
        }
        place(m_old.size());
    }

    const std::vector<uint64_t>& m_old;
    const std::vector<uint64_t>& m_fresh;
    const std::vector<std::size_t>& m_known;
    std::vector<std::size_t> m_result;
    // Pairs in order, the spine the rest is placed between.
    std::vector<bool> m_inOrder;
    std::vector<bool> m_oldUsed;
};
}

std::vector<std::size_t> Align(const std::vector<uint64_t>& old, const std::vector<uint64_t>& fresh,
                               const std::vector<std::size_t>& known, const std::vector<bool>& taken)
{
    return Aligner(old, fresh, known, taken).Run();
}
}
