#include "ElementAlignment.h"

#include <algorithm>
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
}

std::vector<std::size_t> Align(const std::vector<uint64_t>& old, const std::vector<uint64_t>& fresh,
                               std::size_t sameFront, std::size_t sameBack)
{
    const std::size_t n = old.size(), m = fresh.size();
    std::vector<std::size_t> result(m, kNone);
    // Pairs in order, the spine the rest is placed between.
    std::vector<bool> inOrder(m, false);
    std::vector<bool> oldUsed(n, false);
    auto pair = [&](std::size_t i, std::size_t j, bool ordered) {
        result[j] = i;
        oldUsed[i] = true;
        inOrder[j] = ordered;
    };

    const std::size_t front = std::min({sameFront, n, m});
    const std::size_t back = std::min({sameBack, n - front, m - front});
    for (std::size_t j = 0; j < front; ++j)
        pair(j, j, true);
    for (std::size_t t = 0; t < back; ++t)
        pair(n - 1 - t, m - 1 - t, true);

    std::size_t i = front, j = front, endOld = n - back, endNew = m - back;
    for (; i < endOld && j < endNew && old[i] == fresh[j]; ++i, ++j)
        pair(i, j, true);
    for (; endOld > i && endNew > j && old[endOld - 1] == fresh[endNew - 1]; --endOld, --endNew)
        pair(endOld - 1, endNew - 1, true);

    if (i < endOld && j < endNew) {
        std::vector<std::pair<long, long>> common;
        if (Common(old.data() + i, static_cast<long>(endOld - i), fresh.data() + j, static_cast<long>(endNew - j),
                   common))
            for (const auto& [x, y] : common)
                pair(i + static_cast<std::size_t>(x), j + static_cast<std::size_t>(y), true);
    }

    // An element moved elsewhere: the first old one left with its key.
    std::unordered_map<uint64_t, std::vector<std::size_t>> left;
    for (std::size_t at = n; at-- > 0;)
        if (!oldUsed[at])
            left[old[at]].push_back(at); // last first: taken from the back
    if (!left.empty())
        for (std::size_t at = 0; at < m; ++at) {
            if (result[at] != kNone)
                continue;
            const auto found = left.find(fresh[at]);
            if (found == left.end() || found->second.empty())
                continue;
            pair(found->second.back(), at, false);
            found->second.pop_back();
        }

    // An element changed in place: between two aligned elements, what is
    // left of both pairs in order.
    std::size_t oldStart = 0;
    std::vector<std::size_t> waiting;
    auto place = [&](std::size_t oldEnd) {
        std::size_t at = oldStart;
        for (const std::size_t k : waiting) {
            while (at < oldEnd && oldUsed[at])
                ++at;
            if (at >= oldEnd)
                break;
            pair(at++, k, false);
        }
        waiting.clear();
    };
    for (std::size_t at = 0; at < m; ++at) {
        if (inOrder[at]) {
            place(result[at]);
            oldStart = result[at] + 1;
        } else if (result[at] == kNone) {
            waiting.push_back(at);
        }
    }
    place(n);
    return result;
}
}
