#!/usr/bin/env bash
# The undo of an album shuffle's reorder on the kernel's vfat, from a folder laid out slot by slot
# as such a run leaves it (a journal as that run wrote it): the folders' names come back first,
# and "1999", an 8.3 name of one slot, takes the gap of two slots the run's subfolder left at the
# front. The undo's own subfolder then stands behind a gap of one slot, which the names that
# come back before "1999" (two slots and more) pass; "1999" lands in it, out of order, unless
# the reorder fills it (a filler of one slot: an 8.3 name in capitals, for vfat mounted with
# shortname=mixed gives a name in small letters a long name too). The undo must put back the
# order the journal's entry lines give.
# Usage: reorder_gap_test.sh KORVANE. Exit 77: not the kernel's vfat.
set -euo pipefail

korvane=$1
source "$(dirname "$0")/test_lib.sh"

[ "${FAT_DRIVER:-fusefat}" = kernel ] || { echo "the kernel's vfat only: through FUSE folders keep their places"; exit 77; }
type=$(stand_type FAT32)
[ "$type" != exFAT ] || { echo "vfat only: exFAT keeps a renamed name's place"; exit 77; }

tab=$'\t'
journal() {
  cat <<JOURNAL
# Korvane's journal: what its runs changed in this folder, so that "korvane --undo" can put it back.
run${tab}2026-01-03T04:37:10.752000000Z${tab}rename${tab}18588343A4F2089D
entry${tab}Delta Album${tab}folder
entry${tab}00 Root song 0.mp3
entry${tab}album Bravo${tab}folder
entry${tab}37 Root song 1.mp3
entry${tab}74 Root song 2.mp3
entry${tab}02 - Alpha${tab}folder
entry${tab}11 Root song 3.mp3
entry${tab}48 Root song 4.mp3
entry${tab}1999${tab}folder
entry${tab}85 Root song 5.mp3
batch${tab}18CE32EB7A035D73${tab}2026-01-03T04:37:10.752000000Z
rename${tab}Delta Album${tab}1644 - Delta Album${tab}folder
rename${tab}album Bravo${tab}4994 - album Bravo${tab}folder
rename${tab}02 - Alpha${tab}5869 - Alpha${tab}folder
rename${tab}1999${tab}9748 - 1999${tab}folder
synced
reorder${tab}.korvane-743C${tab}names${tab}18CE32EB7A035D73${tab}folders${tab}moves
aside${tab}1644 - Delta Album${tab}.korvane-7BFC$(printf -- '-%.0s' $(seq 117))
aside${tab}4994 - album Bravo${tab}.korvane-7BF0$(printf -- '-%.0s' $(seq 117))
aside${tab}5869 - Alpha${tab}.korvane-7BF5$(printf -- '-%.0s' $(seq 117))
aside${tab}9748 - 1999${tab}.korvane-7BCB$(printf -- '-%.0s' $(seq 117))
out${tab}00 Root song 0.mp3
out${tab}37 Root song 1.mp3
out${tab}74 Root song 2.mp3
out${tab}11 Root song 3.mp3
out${tab}48 Root song 4.mp3
out${tab}85 Root song 5.mp3
subfolder${tab}.korvane-7B1E
subfolder${tab}korv79dd.tmp
reordered
end
JOURNAL
}

song() { printf 'root %s' "$2" >"$dir/$1"; }

image=$work/$type.img
mount_new_image "$image" 64 "$type"
# Slot by slot: the gap of two slots at the front ("gap a", a long name and its alias), the
# folders under their new names, four songs, the gap of one slot a filler left ("GAP", an 8.3
# name in capitals), the journal, the last two songs.
: >"$dir/gap a"
mkdir "$dir/1644 - Delta Album" "$dir/4994 - album Bravo" "$dir/5869 - Alpha" "$dir/9748 - 1999"
song "00 Root song 0.mp3" 0; song "11 Root song 3.mp3" 3; song "37 Root song 1.mp3" 1; song "48 Root song 4.mp3" 4
: >"$dir/GAP"
journal >"$dir/.korvane-journal"
song "74 Root song 2.mp3" 2; song "85 Root song 5.mp3" 5
rm "$dir/gap a" "$dir/GAP"
"$volume" unmount "$dir"
laid=$("$volume" order "$image" /)
expect_equal "$type: the folder laid out as the shuffle left it" \
  "$(printf '%s\n' "1644 - Delta Album" "4994 - album Bravo" "5869 - Alpha" "9748 - 1999" "00 Root song 0.mp3" \
    "11 Root song 3.mp3" "37 Root song 1.mp3" "48 Root song 4.mp3" .korvane-journal "74 Root song 2.mp3" "85 Root song 5.mp3")" "$laid"

mount_image "$image"
"$korvane" -q --undo -r "$dir" >"$work/out" 2>"$work/err" || fail "$type: the undo failed: $(cat "$work/out" "$work/err")"
[ ! -s "$work/err" ] || fail "$type: the undo said: $(cat "$work/err")"
leftover=$(cd "$dir" && find . -mindepth 1 \( -name '.korvane-*' -o -iname 'korv*.tmp' \) -print)
[ -z "$leftover" ] || fail "$type: the undo left its own files: $leftover"
"$volume" unmount "$dir"
"$volume" check "$image" || fail "$type: fsck found the volume damaged after the undo"
expect_equal "$type: the undo puts back the order the journal's entry lines give" \
  "$(journal | awk -F'\t' '$1 == "entry" { print $2 }')" "$("$volume" order "$image" /)"

finish "the undo of a reorder on vfat fills a gap of one slot in front of its subfolder and puts back the order"
