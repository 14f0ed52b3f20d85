#!/usr/bin/env bash
# Makes the small real MP3 fixtures in tests/fixtures/mp3 with real encoders and taggers, and
# writes expected.tsv beside them: file, Title, Artist (UTF-8) as the tag reader must give them.
# Needs: ffmpeg lame id3v2 eyed3 python3-mutagen (apt-get install them). The outputs are committed.
set -euo pipefail
cd "$(dirname "$0")/.."
out=tests/fixtures/mp3
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A tenth of a second of a tone, as small as an MP3 gets.
ffmpeg -v error -f lavfi -i "sine=frequency=440:duration=0.1:sample_rate=8000" -ac 1 "$work/tone.wav"
lame --quiet -b 8 --resample 8 --nohist "$work/tone.wav" "$work/plain.mp3"

expected="$out/expected.tsv"
printf 'file\ttitle\tartist\n' >"$expected"
add() { printf '%s\t%s\t%s\n' "$1" "$2" "$3" >>"$expected"; }
fresh() { cp "$work/plain.mp3" "$out/$1"; }

# lame: an ID3v2.3 tag at the start and an ID3v1 trailer.
lame --quiet -b 8 --resample 8 --nohist --add-id3v2 --tt "Morning Song" --ta "The Lame Band" \
  "$work/tone.wav" "$out/lame_id3v2_and_id3v1.mp3"
add lame_id3v2_and_id3v1.mp3 "Morning Song" "The Lame Band"

# lame: an ID3v1 trailer alone.
lame --quiet -b 8 --resample 8 --nohist --id3v1-only --tt "Trailer Only" --ta "Old Player" \
  "$work/tone.wav" "$out/lame_id3v1_only.mp3"
add lame_id3v1_only.mp3 "Trailer Only" "Old Player"

# id3v2 (id3lib): ID3v2.3 with encoding 0 holding Windows-1251 bytes, as Russian taggers wrote.
fresh id3lib_v23_cp1251.mp3
id3v2 --id3v2-only --song "$(printf 'Песня' | iconv -f UTF-8 -t CP1251)" \
  --artist "$(printf 'Группа' | iconv -f UTF-8 -t CP1251)" "$out/id3lib_v23_cp1251.mp3"
add id3lib_v23_cp1251.mp3 "Песня" "Группа"

# id3v2 (id3lib): an ID3v2.3 Title only, and an ID3v1 trailer with both.
fresh id3lib_v23_title_v1_artist.mp3
id3v2 --id3v1-only --song "Trailer Title" --artist "Trailer Artist" "$out/id3lib_v23_title_v1_artist.mp3"
id3v2 --id3v2-only --song "Tag Title" "$out/id3lib_v23_title_v1_artist.mp3"
add id3lib_v23_title_v1_artist.mp3 "Tag Title" "Trailer Artist"

# eyeD3: ID3v2.4 in UTF-8, and ID3v2.3 in UTF-16 with byte-order marks.
fresh eyed3_v24_utf8.mp3
eyeD3 --quiet --to-v2.4 --encoding utf8 -t "Зимний вечер" -a "Пушкин" "$out/eyed3_v24_utf8.mp3" >/dev/null
add eyed3_v24_utf8.mp3 "Зимний вечер" "Пушкин"
fresh eyed3_v23_utf16.mp3
eyeD3 --quiet --to-v2.3 --encoding utf16 -t "Café Olé" -a "Ensemble" "$out/eyed3_v23_utf16.mp3" >/dev/null
add eyed3_v23_utf16.mp3 "Café Olé" "Ensemble"

# ffmpeg: ID3v2.4 (UTF-8) and ID3v2.3 (UTF-16) written by its muxer.
ffmpeg -v error -i "$work/plain.mp3" -c copy -id3v2_version 4 -write_id3v1 0 \
  -metadata title="Ffmpeg Four" -metadata artist="Muxer" "$out/ffmpeg_v24.mp3"
add ffmpeg_v24.mp3 "Ffmpeg Four" "Muxer"
ffmpeg -v error -i "$work/plain.mp3" -c copy -id3v2_version 3 -write_id3v1 1 \
  -metadata title="Ffmpeg Three" -metadata artist="Мультиплексор" "$out/ffmpeg_v23_with_v1.mp3"
add ffmpeg_v23_with_v1.mp3 "Ffmpeg Three" "Мультиплексор"

# mutagen: long titles whose frame sizes need more than seven bits (syncsafe in 2.4, plain in
# 2.3), and a UTF-16 artist frame holding two strings, each behind its own byte-order mark.
long_title=$(printf 'a long title %.0s' $(seq 1 15))
long_title=${long_title% }
fresh mutagen_v24_long_title.mp3
fresh mutagen_v23_long_title.mp3
fresh mutagen_v24_two_artists_utf16.mp3
/usr/bin/python3 - "$out" "$long_title" <<'PY'
import sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB
out, long_title = sys.argv[1], sys.argv[2]
def tag(name, frames, version):
    t = ID3()
    for f in frames:
        t.add(f)
    t.save(f"{out}/{name}", v2_version=version, v1=0, padding=lambda info: 256)
tag("mutagen_v24_long_title.mp3", [TIT2(encoding=3, text=long_title), TPE1(encoding=3, text="Mutagen"), TALB(encoding=3, text="Album")], 4)
tag("mutagen_v23_long_title.mp3", [TIT2(encoding=1, text=long_title), TPE1(encoding=1, text="Mutagen"), TALB(encoding=1, text="Album")], 3)
tag("mutagen_v24_two_artists_utf16.mp3", [TIT2(encoding=1, text="Duet"), TPE1(encoding=1, text=["First", "Second"])], 4)
PY
add mutagen_v24_long_title.mp3 "$long_title" "Mutagen"
add mutagen_v23_long_title.mp3 "$long_title" "Mutagen"
add mutagen_v24_two_artists_utf16.mp3 "Duet" "First, Second"

# No tags at all.
fresh untagged.mp3
add untagged.mp3 "" ""

ls -l "$out"
