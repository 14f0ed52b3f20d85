// The 21 extensions of the music files a run takes, in table order (the first equal entry matches).
#pragma once

inline constexpr const char16_t* kMusicExtensions[21] = {
    u".mp3", u".ogg", u".ape", u".flac", u".aac", u".m4a", u".wav",
    u".wma", u".ac3", u".opus", u".wv", u".aiff", u".mpc", u".dsf",
    u".tta", u".m4r", u".alac", u".mqa", u".mlp", u".m4b", u".m4p",
};
