#!/usr/bin/env bash
# Makes small tagged files of several formats with ffmpeg into DIR: a stand-in for the project's
# committed fixtures while a checkout has none (a development aid, not what run.sh measures
# when tests/fixtures/ holds files).
set -euo pipefail
dir=${1:?usage: make-dev-fixtures.sh DIR}
mkdir -p "$dir"
command -v ffmpeg >/dev/null || { echo "make-dev-fixtures: ffmpeg is missing" >&2; exit 1; }

make() {  # make NAME ENCODER-OPTIONS...
  local name=$1; shift
  ffmpeg -nostdin -v error -y -f lavfi -i "sine=frequency=440:duration=0.2:sample_rate=8000" \
    -metadata title="Song of $name" -metadata artist="Band $name" "$@" "$dir/$name"
}
make mp3-id3v24.mp3 -c:a libmp3lame -id3v2_version 4
make mp3-id3v23.mp3 -c:a libmp3lame -id3v2_version 3
make aac-mp4.m4a -c:a aac
make flac.flac -c:a flac
make vorbis.ogg -c:a libvorbis
make opus.opus -c:a libopus -ar 48000
make wave-info.wav -c:a pcm_s16le
make aiff-id3.aiff -c:a pcm_s16be -write_id3v2 1
make asf.wma -c:a wmav2
make wavpack-ape.wv -c:a wavpack
make trueaudio.tta -c:a tta
