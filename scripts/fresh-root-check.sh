#!/usr/bin/env bash
# Tries the README's three commands as a new user would, on a fresh Debian 12:
# makes a minimal Debian 12 root with debootstrap, installs git there, clones
# this repository's committed HEAD into it and, as root inside the root, runs
#   ./scripts/setup.sh          (install and build)
#   ./build/Velith              (under xvfb-run for a few seconds, then closed)
#   ./scripts/test.sh           (every test)
# printing the wall time of each step and how much apt downloaded.
#
# Needs root and debootstrap on the machine that runs it; downloads a few
# hundred MB of packages and takes several minutes, so it is not part of CI.
#
#   sudo ./scripts/fresh-root-check.sh [ROOT_FOLDER]
#
# ROOT_FOLDER defaults to /var/tmp/velith-fresh-root and is made anew.
# DEBIAN_MIRROR chooses the mirror (default http://deb.debian.org/debian).
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
root="${1:-/var/tmp/velith-fresh-root}"
mirror="${DEBIAN_MIRROR:-http://deb.debian.org/debian}"

if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-root-check: run as root (debootstrap and chroot need it)" >&2
  exit 1
fi
command -v debootstrap >/dev/null || { echo "fresh-root-check: debootstrap is not installed" >&2; exit 1; }

mounted=()
cleanup() {
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[$i]}" 2>/dev/null || true; done
}
trap cleanup EXIT
bind() {  # bind SOURCE TARGET [options]
  mkdir -p "$2"
  mount --bind "$1" "$2"
  mounted+=("$2")
  if [ -n "${3:-}" ]; then mount -o "remount,bind,$3" "$2"; fi
}

step() {  # step NAME LOG COMMAND...: runs it with its output in LOG, prints its wall time
  local name="$1" log="$2"; shift 2
  local start status=0
  start=$(date +%s)
  echo "== $name"
  "$@" >"$log" 2>&1 || status=$?
  echo "== $name: $(($(date +%s) - start)) s, exit status $status (output in $log)"
  if [ "$status" -ne 0 ]; then tail -n 40 "$log"; exit 1; fi
}

inroot() { chroot "$root" /usr/bin/env -i HOME=/root PATH=/usr/sbin:/usr/bin:/sbin:/bin TERM=dumb bash -c "$1"; }

rm -rf "$root"
mkdir -p "$root"
step "debootstrap bookworm (minbase)" "$root.debootstrap.log" debootstrap --variant=minbase bookworm "$root" "$mirror"

mount -t proc proc "$root/proc"; mounted+=("$root/proc")
bind /sys "$root/sys" ro
bind /dev "$root/dev"
bind /dev/pts "$root/dev/pts"
mount -t tmpfs tmpfs "$root/dev/shm"; mounted+=("$root/dev/shm")
cp /etc/resolv.conf "$root/etc/resolv.conf"
bind "$repo" "$root/mnt/source" ro

step "install git" "$root.git.log" inroot "apt-get update -q >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends git ca-certificates >/dev/null"
inroot "git config --global --add safe.directory '*' && git clone -q /mnt/source /root/velith"

step "./scripts/setup.sh" "$root.setup.log" inroot "cd /root/velith && ./scripts/setup.sh"
grep -E '^(Need to get|After this operation|[0-9]+ upgraded)' "$root.setup.log" || true

# The program needs a display: a new user has one; here xvfb-run gives it.
# It must still be running after ten seconds, then close on SIGTERM with 0.
run_program() {
  inroot "cd /root/velith && export ALSOFT_DRIVERS=null; xvfb-run -a -s '-screen 0 1920x1080x24' bash -c './build/Velith & pid=\$!; sleep 10; kill -0 \$pid || exit 1; kill -TERM \$pid; wait \$pid'"
}
step "./build/Velith (10 s, then SIGTERM)" "$root.run.log" run_program

step "./scripts/test.sh" "$root.test.log" inroot "cd /root/velith && ./scripts/test.sh"
grep -E 'tests passed|tests failed' "$root.test.log" || true
echo "fresh-root-check: the README's three commands work on a fresh Debian 12"
