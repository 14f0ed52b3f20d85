// The order of a shuffle that spreads each artist's songs apart: no two songs of one artist side
// by side where the mix allows it, otherwise as few such neighbours as there can be (one artist
// with most of the songs), and among the orders that meet that, a random one, as nearly
// uniform as a bounded number of steps makes it.
#pragma once

#include <cstdint>
#include <vector>

// artists[k]: the artist of song k (equal numbers, one artist). Returns the songs' order: the
// song at each place, every song once.
std::vector<uint32_t> SpreadOrder(const std::vector<uint32_t>& artists);

// How many neighbours in order share their artist.
uint32_t SameArtistNeighbours(const std::vector<uint32_t>& artists, const std::vector<uint32_t>& order);

// The least number of such neighbours any order of these songs has.
uint32_t FewestSameArtistNeighbours(const std::vector<uint32_t>& artists);
