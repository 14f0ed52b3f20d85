#include "engine/spread_plan.h"

#include <algorithm>
#include <unordered_map>

#include "engine/random_source.h"
#include "engine/spread_order.h"
#include "tags/tag_fields.h"
#include "text/fold_case.h"

std::u16string ArtistOf(const std::u16string& name) {
    TagFieldSet tags;
    ReadTags(name.c_str(), &tags);
    std::u16string artist = tags.Artist;
    const size_t first = artist.find_first_not_of(u' ');
    if (first == std::u16string::npos) return std::u16string();
    artist = artist.substr(first, artist.find_last_not_of(u' ') - first + 1);
    return FoldedName(artist);
}

std::vector<uint32_t> NumberArtists(const std::vector<std::u16string>& artists) {
    std::vector<uint32_t> numbers;
    numbers.reserve(artists.size());
    std::unordered_map<std::u16string, uint32_t> known;
    uint32_t next = 0;
    for (const std::u16string& artist : artists) {
        if (artist.empty()) {
            numbers.push_back(next++);  // a song without an Artist is an artist of its own
            continue;
        }
        auto found = known.emplace(artist, next);
        if (found.second) ++next;
        numbers.push_back(found.first->second);
    }
    return numbers;
}

std::vector<uint32_t> SpreadNumbers(const std::vector<std::u16string>& names, bool times, PrefixDeck& deck) {
    std::vector<std::u16string> keys;
    keys.reserve(names.size());
    for (const std::u16string& name : names) keys.push_back(ArtistOf(name));
    const std::vector<uint32_t> artists = NumberArtists(keys);
    std::vector<uint32_t> drawn;
    drawn.reserve(names.size());
    for (size_t k = 0; k < names.size(); ++k) drawn.push_back(times ? NextRandom() : deck.Draw());
    std::sort(drawn.begin(), drawn.end());
    // The smallest number goes to the song that comes first, and so on.
    const std::vector<uint32_t> order = SpreadOrder(artists);
    std::vector<uint32_t> numbersOf(names.size());
    for (size_t place = 0; place < order.size(); ++place) numbersOf[order[place]] = drawn[place];
    return numbersOf;
}
