#include "engine/spread_order.h"

#include <algorithm>
#include <queue>
#include <unordered_map>
#include <utility>

#include "engine/random_source.h"

namespace {

uint32_t Below(uint32_t n) { return RandomBelowAny(n); }

void Shuffle(std::vector<uint32_t>& items) {
    for (size_t k = items.size(); k > 1; --k) std::swap(items[k - 1], items[Below(uint32_t(k))]);
}

// The songs of each artist, numbered 0 to the number of artists - 1 in the order met.
struct Groups {
    std::vector<uint32_t> of;                  // of[k]: the group of song k
    std::vector<std::vector<uint32_t>> songs;  // each group's songs
};

Groups GroupByArtist(const std::vector<uint32_t>& artists) {
    Groups groups;
    std::unordered_map<uint32_t, uint32_t> number;
    for (uint32_t k = 0; k < artists.size(); ++k) {
        auto found = number.emplace(artists[k], uint32_t(groups.songs.size()));
        if (found.second) groups.songs.emplace_back();
        groups.of.push_back(found.first->second);
        groups.songs[found.first->second].push_back(k);
    }
    return groups;
}

// A word of groups with the fewest neighbours alike: each place takes the group with the most
// songs left that is not the one before, which leaves a neighbour only where one group has more
// songs than all the others and one can part. (Ties go either way: the walk below mixes.)
std::vector<uint32_t> FewestNeighboursWord(const Groups& groups, uint32_t length) {
    std::priority_queue<std::pair<uint32_t, uint32_t>> left;  // songs left, group
    for (uint32_t group = 0; group < groups.songs.size(); ++group)
        left.push({uint32_t(groups.songs[group].size()), group});
    std::vector<uint32_t> word;
    word.reserve(length);
    while (!left.empty()) {
        std::pair<uint32_t, uint32_t> take = left.top();
        left.pop();
        if (!word.empty() && take.second == word.back() && !left.empty()) {
            // The group before waits for the next place.
            std::pair<uint32_t, uint32_t> waiting = take;
            take = left.top();
            left.pop();
            left.push(waiting);
        }
        word.push_back(take.second);
        if (--take.first > 0) left.push(take);
    }
    return word;
}

uint32_t Alike(const std::vector<uint32_t>& word, size_t a, size_t b) { return word[a] == word[b] ? 1 : 0; }

// The neighbours alike among the pairs that places i and j are part of (i < j).
uint32_t AlikeAround(const std::vector<uint32_t>& word, size_t i, size_t j) {
    uint32_t count = 0;
    if (i > 0) count += Alike(word, i - 1, i);
    if (j + 1 < word.size()) count += Alike(word, j, j + 1);
    if (j == i + 1) return count + Alike(word, i, j);
    count += Alike(word, i, i + 1) + Alike(word, j - 1, j);
    return count;
}

// Random swaps of two places that hold different groups, each kept when it adds no neighbour
// alike: a walk over the words with the fewest neighbours whose every step is as likely as its
// reverse, so that it draws near to each of them being equally likely. Random swaps shuffle
// n places in about n/2 log n steps; the walk takes four times n log n, and a few thousand at
// least for a small folder.
void Wander(std::vector<uint32_t>& word) {
    const size_t length = word.size();
    uint64_t steps = 4 * uint64_t(length);
    for (size_t bits = length; bits > 1; bits >>= 1) steps += 4 * uint64_t(length);
    if (steps < 4000) steps = 4000;
    for (uint64_t step = 0; step < steps; ++step) {
        size_t i = Below(uint32_t(length)), j = Below(uint32_t(length));
        if (word[i] == word[j]) continue;
        if (i > j) std::swap(i, j);
        const uint32_t before = AlikeAround(word, i, j);
        std::swap(word[i], word[j]);
        if (AlikeAround(word, i, j) > before) std::swap(word[i], word[j]);
    }
}

}  // namespace

std::vector<uint32_t> SpreadOrder(const std::vector<uint32_t>& artists) {
    const uint32_t length = uint32_t(artists.size());
    Groups groups = GroupByArtist(artists);
    std::vector<uint32_t> word = FewestNeighboursWord(groups, length);
    Wander(word);
    // Each artist's songs take its places in a random order of their own.
    for (std::vector<uint32_t>& songs : groups.songs) Shuffle(songs);
    std::vector<size_t> next(groups.songs.size(), 0);
    std::vector<uint32_t> order;
    order.reserve(length);
    for (uint32_t group : word) order.push_back(groups.songs[group][next[group]++]);
    return order;
}

uint32_t SameArtistNeighbours(const std::vector<uint32_t>& artists, const std::vector<uint32_t>& order) {
    uint32_t count = 0;
    for (size_t k = 1; k < order.size(); ++k) count += artists[order[k - 1]] == artists[order[k]] ? 1 : 0;
    return count;
}

uint32_t FewestSameArtistNeighbours(const std::vector<uint32_t>& artists) {
    std::unordered_map<uint32_t, uint32_t> counts;
    uint32_t most = 0;
    for (uint32_t artist : artists) most = std::max(most, ++counts[artist]);
    const uint32_t others = uint32_t(artists.size()) - most;
    return most > others + 1 ? most - others - 1 : 0;
}
