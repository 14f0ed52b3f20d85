// The numbers of a run that spreads each artist's songs apart (--spread): the prefixes of the
// rename mode or the time steps of the date mode, drawn as usual, then handed out in the order
// that keeps two songs of one artist from standing side by side, so that the names (or the
// dates) play in that order. The artist is the Artist tag as the tags mode reads it, its letter
// case ignored; a song without one is an artist of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/prefix_deck.h"

// The artist of a song (a bare name in the run's folder): its Artist tag without blanks at either
// end, letter case folded; empty without one.
std::u16string ArtistOf(const std::u16string& name);
// The artists numbered: equal numbers, one artist; a song without one has a number of its own.
std::vector<uint32_t> NumberArtists(const std::vector<std::u16string>& artists);

// One number for each of names (bare names in the run's folder, in the run's order): a prefix
// from deck, or with times a step of NextRandom's range.
std::vector<uint32_t> SpreadNumbers(const std::vector<std::u16string>& names, bool times, PrefixDeck& deck);
