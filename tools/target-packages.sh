#!/usr/bin/env bash
# Unpacks Debian packages of another architecture into a folder, for a
# cross build's tests (GMP for their exact references):
#   tools/target-packages.sh ARCH FOLDER PACKAGE...
# e.g. arm64 build/aarch64/target-packages libgmp-dev. The packages are not
# installed on this machine (a multiarch install must match the versions of
# the machine's own libraries, which mixed mirrors may not offer): they are
# downloaded with apt-get and unpacked with dpkg-deb under FOLDER (its
# usr/include/<triple>, usr/lib/<triple>). Apt must know the architecture:
# when it does not, it is added (dpkg --add-architecture, then apt-get
# update) as root, through sudo, or the script says what to run and fails.
# Does nothing when FOLDER has them already.
set -euo pipefail
arch=$1 folder=$2
shift 2
stamp="$folder/.unpacked-$(echo "$@" | tr ' ' '+')"
[[ -f $stamp ]] && exit 0
# One run at a time (two cross builds of this tree configured at once
# would both update apt's lists).
exec 9< "${BASH_SOURCE[0]}"
flock 9
[[ -f $stamp ]] && exit 0

known() {
  local package
  for package in "$@"; do
    apt-cache show "$package:$arch" >/dev/null 2>&1 || return 1
  done
}
if ! known "$@"; then
  if [[ $(id -u) -eq 0 ]]; then
    as_root=()
  elif command -v sudo >/dev/null; then
    as_root=(sudo)
  else
    echo "apt knows no $arch packages: as root, run dpkg --add-architecture $arch && apt-get update" >&2
    exit 1
  fi
  echo "adding the Debian architecture $arch for: $*" >&2
  "${as_root[@]}" dpkg --add-architecture "$arch"
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  known "$@" || { echo "apt has no $arch packages of: $*" >&2; exit 1; }
fi

mkdir -p "$folder/debs"
rm -f "$folder/debs/"*.deb
# (as root, apt would drop to its own user, who may not write here)
sandbox=()
[[ $(id -u) -eq 0 ]] && sandbox=(-o APT::Sandbox::User=root)
(cd "$folder/debs" && apt-get download -qq "${sandbox[@]}" "${@/%/:$arch}")
for deb in "$folder/debs/"*.deb; do
  dpkg-deb -x "$deb" "$folder"
done
touch "$stamp"
