#!/bin/busybox sh
# The guest's first process: mounts what programs need, loads the stand's modules, runs the
# job (/job/run, with bash) with its output on the console, puts /out on the last disk as a tar
# archive (its exit status in /out/status) and powers the guest off.
/bin/busybox --install -s /bin
export PATH=/usr/bin:/bin HOME=/root TMPDIR=/tmp LANG=C.UTF-8 TERM=dumb
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev
mount -t tmpfs -o mode=1777 tmpfs /tmp
# bash's process substitution opens /dev/fd/N.
ln -s /proc/self/fd /dev/fd
while read -r module; do
  insmod "/lib/modules/$module.ko" || echo "stand: cannot load $module"
done </lib/modules/load-order

out_disk=
for word in $(cat /proc/cmdline); do
  case $word in stand.out=*) out_disk=/dev/${word#stand.out=} ;; esac
done
# The disks appear shortly after their driver is loaded.
tries=50
while [ -n "$out_disk" ] && [ ! -b "$out_disk" ] && [ "$tries" -gt 0 ]; do
  sleep 0.1
  tries=$((tries - 1))
done

echo "stand: up after $(cut -d' ' -f1 /proc/uptime) s"
cd /job && bash ./run </dev/null
status=$?
echo "$status" >/out/status
if [ -b "$out_disk" ]; then
  tar -c -f "$out_disk" -C /out .
fi
sync
echo "stand: job ended with status $status"
poweroff -f
