#include "cli/nearest_word.h"

#include <algorithm>

size_t EditDistance(const std::string& a, const std::string& b) {
    // Three rows of the table of distances between the prefixes of a and b.
    std::vector<size_t> before(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) last[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t change = a[i - 1] == b[j - 1] ? 0 : 1;
            row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + change});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) row[j] = std::min(row[j], before[j - 2] + 1);
        }
        before.swap(last);
        last.swap(row);
    }
    return last[b.size()];
}

std::string NearestWord(const std::string& typed, const std::vector<std::string>& words) {
    std::string nearest;
    size_t best = 0;
    for (const std::string& word : words) {
        size_t distance = EditDistance(typed, word);
        size_t nearEnough = word.size() <= 4 ? 1 : 2;
        if (distance > nearEnough || (!nearest.empty() && distance >= best)) continue;
        nearest = word;
        best = distance;
    }
    return nearest;
}
