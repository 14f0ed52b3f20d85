#!/usr/bin/env bash
# scripts/install-deps.sh waits while another apt holds a lock it needs and then goes on, and
# fails at once with apt's own message on any other error. apt-get is played by a script on
# PATH that answers as apt does while a lock is held; a package name no machine has makes the
# script want to install something.
# Usage: install_deps_lock_test.sh SOURCE_DIR
set -u
source=$(realpath "$1")
[ "$(id -u)" -eq 0 ] || { echo "SKIP: install-deps.sh installs only as root"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# fake_apt LOCKED_CALLS LAST_ERROR: the first LOCKED_CALLS calls find a lock held; every later
# call fails with LAST_ERROR, or succeeds when it is empty. Each call is logged.
fake_apt() {
  mkdir -p "$work/bin"
  cat >"$work/bin/apt-get" <<EOF
#!/usr/bin/env bash
echo "\$*" >>"$work/calls"
calls=\$(wc -l <"$work/calls")
if [ "\$calls" -le $1 ]; then
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
[ -z "$2" ] && exit 0
echo "$2" >&2
exit 100
EOF
  chmod +x "$work/bin/apt-get"
  : >"$work/calls"
}

run_script() {
  PATH=$work/bin:$PATH INSTALL_DEPS_LOCK_POLL=0.1 bash "$source/scripts/install-deps.sh" korvane-no-such-package \
    >"$work/out" 2>"$work/err"
}

# A lock held for three tries of the update: the script waits, says so once, then installs.
fake_apt 3 ""
run_script
status=$?
[ "$status" -eq 0 ] || fail "with the lock freed after three tries the script exited $status: $(cat "$work/err")"
[ "$(grep -c '^update' "$work/calls")" -eq 4 ] || fail "apt-get update was called $(grep -c '^update' "$work/calls") times, not 4"
grep -q '^install .*korvane-no-such-package' "$work/calls" || fail "the package was not installed: $(cat "$work/calls")"
[ "$(grep -c 'waiting for another apt' "$work/err")" -eq 1 ] || fail "the wait was not said once: $(cat "$work/err")"

# Any other error ends the script at once with apt's message.
fake_apt 0 "E: Unable to locate package korvane-no-such-package"
run_script
status=$?
[ "$status" -ne 0 ] || fail "a package apt cannot find gave exit 0"
[ "$(wc -l <"$work/calls")" -eq 1 ] || fail "apt-get was called $(wc -l <"$work/calls") times after an error that is no lock"
grep -q 'Unable to locate package' "$work/err" || fail "apt's message was not passed on: $(cat "$work/err")"
grep -q 'waiting' "$work/err" && fail "the script waited for an error that is no lock"

[ "$failures" -eq 0 ] || exit 1
echo "install-deps.sh waits for a held lock and stops at once on any other error"
