// What the user chose for a run: the mode, how a new name is made, the playlist. Each front end
// fills it once, before the run (the dialog from its controls, which stay disabled while the
// run lasts; the consoles from their command line), and the run reads it, never a control.
#pragma once

struct RunOptions {
    enum class Mode {
        Rename,  // "Rename files": a random prefix before the base name
        Dates,   // "Randomize Date/Time"
        Clean,   // "Clean Numeric Prefix": the prefix taken away
    };
    enum class Separator { Minus, Dot, Space };  // " - ", ". ", " " after the prefix

    Mode mode = Mode::Rename;
    Separator separator = Separator::Minus;
    bool tags = false;      // rename mode: the base name from the Title tag
    bool artist = false;    // with tags: the Artist and " - " before the Title
    bool translit = false;  // rename mode: Cyrillic letters of the new name in Latin letters
    bool playlist = false;  // the folder's .m3u playlist
    // The consoles: no two songs of one artist side by side in the new order where the mix
    // allows it (rename and date modes).
    bool spread = false;
    // The consoles' walk: the run renames the folder's subfolders (rename and clean modes), not
    // its songs.
    bool albums = false;
};
