#!/usr/bin/env bash
# Makes the small real files under tests/fixtures/{mp4,flac,ogg,aiff,wav,ape,wma} with real
# encoders and taggers. Their outputs are committed; run this again only to remake them.
# Needs: ffmpeg flac vorbis-tools opus-tools wavpack musepack-tools atomicparsley sox python3-mutagen
set -euo pipefail

for tool in ffmpeg flac metaflac oggenc opusenc wavpack mpcenc AtomicParsley sox; do
  command -v "$tool" >/dev/null || { echo "make-fixtures-formats: $tool is missing" >&2; exit 1; }
done
/usr/bin/python3 -c 'import mutagen' 2>/dev/null || { echo "make-fixtures-formats: python3-mutagen is missing" >&2; exit 1; }

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$root/tests/fixtures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
py=/usr/bin/python3
ff=(ffmpeg -hide_banner -loglevel error -y)
title="Fixture Title"
artist="Fixture Artist"

mkdir -p "$out"/{mp4,flac,ogg,aiff,wav,ape,wma}

# A tenth of a second of tone at a low rate keeps every file to a few kilobytes.
sox -n -r 8000 -c 1 -b 16 "$work/tone.wav" synth 0.1 sine 440
sox -n -r 48000 -c 1 -b 16 "$work/tone48.wav" synth 0.05 sine 440

# Appends an ID3v1 trailer with the given title and artist.
add_id3v1() {
  "$py" - "$1" "$2" "$3" <<'PY'
import sys
path, title, artist = sys.argv[1:]
def field(s, n): return s.encode("cp1251")[:n].ljust(n, b"\0")
with open(path, "ab") as f:
    f.write(b"TAG" + field(title, 30) + field(artist, 30) + b"\0" * 34 + b"\0" * 30 + b"\xff")
PY
}

# ---- MP4 ----
"${ff[@]}" -i "$work/tone.wav" -c:a aac -b:a 16k -metadata title="$title" -metadata artist="$artist" \
  "$out/mp4/moov_after_mdat.m4a"
"${ff[@]}" -i "$work/tone.wav" -c:a aac -b:a 16k -movflags +faststart -metadata title="Песня" \
  -metadata artist="Группа" "$out/mp4/faststart_cyrillic.m4a"
"${ff[@]}" -i "$work/tone.wav" -c:a aac -b:a 16k -map_metadata -1 "$work/plain.m4a"
AtomicParsley "$work/plain.m4a" --title "$title" --artist "$artist" -o "$out/mp4/atomicparsley.m4a" >/dev/null

# ---- FLAC ----
flac -s -f -8 --padding=256 -T "TITLE=$title" -T "ARTIST=$artist" -o "$out/flac/tagged.flac" "$work/tone.wav"
flac -s -f -8 --padding=64 -o "$out/flac/lowercase_keys_cyrillic.flac" "$work/tone.wav"
metaflac --remove-all-tags --set-tag="title=Песня" --set-tag="artist=Группа" \
  --set-tag="artistsort=Группа, The" "$out/flac/lowercase_keys_cyrillic.flac"
flac -s -f -8 --padding=256 -o "$out/flac/no_comments_id3v1.flac" "$work/tone.wav"
metaflac --remove --block-type=VORBIS_COMMENT "$out/flac/no_comments_id3v1.flac"
add_id3v1 "$out/flac/no_comments_id3v1.flac" "Trailer Title" "Trailer Artist"

# ---- Ogg ----
oggenc -Q -q 0 -t "$title" -a "$artist" -o "$out/ogg/vorbis.ogg" "$work/tone.wav"
opusenc --quiet --bitrate 8 --title "$title" --artist "$artist" "$work/tone48.wav" "$out/ogg/opus.opus"
"${ff[@]}" -i "$work/tone.wav" -c:a flac -metadata title="$title" -f ogg "$out/ogg/flac_in_ogg.oga"

# ---- AIFF ----
sox "$work/tone.wav" "$work/plain.aiff"
cp "$work/plain.aiff" "$out/aiff/id3v24_mutagen.aiff"
"$py" - "$out/aiff/id3v24_mutagen.aiff" "$title" "$artist" <<'PY'
import sys
from mutagen.aiff import AIFF
from mutagen.id3 import TIT2, TPE1
path, title, artist = sys.argv[1:]
f = AIFF(path)
f.add_tags()
f.tags.add(TIT2(encoding=3, text=title))
f.tags.add(TPE1(encoding=3, text=artist))
f.save(v2_version=4)
PY
"${ff[@]}" -i "$work/tone.wav" -write_id3v2 1 -id3v2_version 3 -metadata title="$title" \
  -metadata artist="$artist" "$out/aiff/id3v23_ffmpeg.aiff"

# ---- WAVE ----
"${ff[@]}" -i "$work/tone.wav" -metadata title="$title" -metadata artist="$artist" "$out/wav/info_list.wav"
"${ff[@]}" -i "$work/tone.wav" -metadata title="List Title" -metadata artist="List Artist" "$out/wav/id3_and_info.wav"
"$py" - "$out/wav/id3_and_info.wav" "$title" "$artist" <<'PY'
import sys
from mutagen.wave import WAVE
from mutagen.id3 import TIT2, TPE1
path, title, artist = sys.argv[1:]
f = WAVE(path)
f.add_tags()
f.tags.add(TIT2(encoding=1, text=title))
f.tags.add(TPE1(encoding=1, text=artist))
f.save(v2_version=3)
PY
"${ff[@]}" -i "$work/tone.wav" -map_metadata -1 -fflags +bitexact "$out/wav/untagged_id3v1.wav"
add_id3v1 "$out/wav/untagged_id3v1.wav" "Trailer Title" "Trailer Artist"

# ---- APEv2: Monkey's Audio, WavPack, Musepack ----
# No encoder for Monkey's Audio is packaged: a minimal "MAC " header stands in for the audio.
"$py" - "$out/ape/monkeys_audio.ape" "$title" "$artist" <<'PY'
import struct, sys
from mutagen.apev2 import APEv2
path, title, artist = sys.argv[1:]
with open(path, "wb") as f:
    f.write(b"MAC " + struct.pack("<H", 3990) + b"\0" * 58)
tags = APEv2()
tags["TITLE"] = title
tags["artist"] = artist
tags.save(path)
PY
wavpack -q -y -w "Title=$title" -w "Artist=$artist" "$work/tone.wav" -o "$out/ape/wavpack.wv"
wavpack -q -y -w "Title=APE Title" -w "Artist=APE Artist" "$work/tone.wav" -o "$out/ape/wavpack_id3v1.wv"
add_id3v1 "$out/ape/wavpack_id3v1.wv" "Trailer Title" "Trailer Artist"
sox "$work/tone.wav" -r 44100 "$work/tone44.wav"
mpcenc --silent --overwrite --title "$title" --artist "$artist" "$work/tone44.wav" "$out/ape/musepack.mpc"

# ---- WMA ----
"${ff[@]}" -i "$work/tone.wav" -c:a wmav2 -b:a 32k -metadata title="$title" -metadata artist="$artist" \
  "$out/wma/tagged.wma"
"${ff[@]}" -i "$work/tone.wav" -c:a wmav2 -b:a 32k -metadata title="Песня" "$out/wma/title_only_cyrillic.wma"
add_id3v1 "$out/wma/title_only_cyrillic.wma" "Trailer Title" "Trailer Artist"

ls -l "$out"/{mp4,flac,ogg,aiff,wav,ape,wma}
