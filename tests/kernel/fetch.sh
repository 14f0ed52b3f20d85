#!/usr/bin/env bash
# Fetches the guest's kernel and busybox into the stand's cache, without installing either on
# this machine: `apt-get download` of Debian's packages and `dpkg-deb -x` into a scratch folder,
# so that no package hook runs here (the kernel package's would build an initrd for this
# machine and update its boot loader). Kept: the kernel uncompressed (an ELF that qemu boots
# straight into, skipping the seconds TCG spends unpacking bzImage), the modules the stand
# loads and every module they depend on, with the order to load them in, and busybox.
#
#   fetch.sh CACHE     does nothing when CACHE holds both already
#
# Exit status 77: the packages cannot be had here (no apt, no package lists, no mirror).
set -euo pipefail

readonly skipped=77
# The file systems, their character sets, the disks (virtio over PCI) and loop devices.
readonly wanted_modules=(virtio_pci virtio_blk loop fat vfat exfat nls_cp437 nls_ascii nls_utf8 nls_iso8859_1)

mkdir -p "$1"
cache=$(cd "$1" && pwd)
kernel_dir=$cache/kernel
skip() { echo "kernel stand: skipped: $*" >&2; exit $skipped; }
die() { echo "kernel stand: $*" >&2; exit 1; }

if [ -s "$kernel_dir/vmlinux" ] && [ -s "$kernel_dir/modules/load-order" ] && [ -x "$cache/busybox" ]; then
  exit 0
fi
for tool in apt-get apt-cache dpkg-deb xz; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is missing"
done

scratch=$(mktemp -d "$cache/fetch.XXXXXXXX")
trap 'rm -rf "$scratch"' EXIT

# The kernel that linux-image-amd64 stands for today, e.g. linux-image-6.1.0-59-amd64.
kernel_package() {
  apt-cache depends linux-image-amd64 2>/dev/null | awk '$1 == "Depends:" && $2 ~ /^linux-image-[0-9]/ { print $2; exit }'
}
package=$(kernel_package)
if [ -z "$package" ] && [ "$(id -u)" -eq 0 ]; then
  apt-get update -qq >/dev/null 2>&1 || true
  package=$(kernel_package)
fi
[ -n "$package" ] || skip "apt knows no linux-image-amd64 (no package lists?)"

# apt's sandbox user cannot write into a folder of root's; the download runs as root.
(cd "$scratch" && apt-get download -q -o APT::Sandbox::User=root "$package" busybox-static \
  >"$scratch/download.log" 2>&1) || { cat "$scratch/download.log" >&2; skip "apt-get download $package busybox-static failed"; }

mkdir -p "$scratch/kernel" "$scratch/busybox"
dpkg-deb -x "$scratch/$package"_*.deb "$scratch/kernel"
dpkg-deb -x "$scratch"/busybox-static_*.deb "$scratch/busybox"
version=${package#linux-image-}
tree=$scratch/kernel/lib/modules/$version
[ -d "$tree" ] || die "$package holds no lib/modules/$version"

# bzImage holds the kernel compressed: find the stream's start, unpack it, keep it if it is an
# ELF (a kernel with PVH entry, as Debian's, boots from it); else keep bzImage itself.
unpack_kernel() {
  local image=$1 out=$2 tool magic offset
  for tool in xz zstd gzip; do
    case $tool in
      xz) magic=$'\xfd7zXZ' ;;
      zstd) magic=$'\x28\xb5\x2f\xfd' ;;
      gzip) magic=$'\x1f\x8b\x08' ;;
    esac
    command -v "$tool" >/dev/null 2>&1 || continue
    for offset in $(LC_ALL=C grep -abo "$magic" "$image" 2>/dev/null | cut -d: -f1 | head -n 3); do
      tail -c +$((offset + 1)) "$image" | "$tool" -dc 2>/dev/null >"$out" || true
      [ "$(head -c 4 "$out" 2>/dev/null)" != $'\x7fELF' ] || return 0
    done
  done
  cp "$image" "$out"
}

rm -rf "$kernel_dir"
mkdir -p "$kernel_dir/modules"
unpack_kernel "$scratch/kernel/boot/vmlinuz-$version" "$kernel_dir/vmlinux"

# Every module by its name (a dash in a file name is an underscore in the name).
declare -A module_file=()
while IFS= read -r file; do
  name=$(basename "$file" .ko)
  module_file[${name//-/_}]=$file
done < <(find "$tree/kernel" -name '*.ko')
declare -A placed=()
order=()
# Places a module after the modules it depends on (the "depends=" field of its .modinfo);
# a module built into the kernel is listed in modules.builtin and needs no file.
place() {
  local name=$1 file deps dep
  [ -z "${placed[$name]:-}" ] || return 0
  placed[$name]=1
  file=${module_file[$name]:-}
  if [ -z "$file" ]; then
    grep -q "/${name//_/[-_]}\.ko$" "$tree/modules.builtin" || die "no module $name in $package"
    return 0
  fi
  deps=$(tr '\0' '\n' <"$file" | sed -n 's/^depends=//p' | head -n 1)
  for dep in ${deps//,/ }; do place "${dep//-/_}"; done
  cp "$file" "$kernel_dir/modules/$name.ko"
  order+=("$name")
}
for module in "${wanted_modules[@]}"; do place "$module"; done
printf '%s\n' "${order[@]}" >"$kernel_dir/modules/load-order"
echo "$version" >"$kernel_dir/version"
cp "$scratch/busybox/bin/busybox" "$cache/busybox"
echo "kernel stand: $package and busybox-static fetched into $cache" >&2
