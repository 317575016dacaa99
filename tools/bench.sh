#!/usr/bin/env bash
# Runs a front end's benchmark on the release build (build/release, or
# $KOSTREL_BUILD), with what the front end needs set up first:
#   bash tools/bench.sh python   bench/python_bench.py with the build's module
#                                (PYTHONPATH=build/release/python, Debian's
#                                /usr/bin/python3, which has NumPy)
#   bash tools/bench.sh r        bench/r_bench.R, the package installed from the
#                                build's tarball into build/release/bench-r/library
#                                (again when the tarball is newer)
#   bash tools/bench.sh octave   bench/octave_bench.m, the package installed from
#                                the build's tarball into a prefix and package list
#                                of its own, build/release/bench-octave (again when
#                                the tarball is newer): Octave's own lists are
#                                never touched
# KOSTREL_BENCH_EPOCHS (default 10^6) sets the number of epochs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${KOSTREL_BUILD:-$root/build/release}" 2>/dev/null && pwd) || {
  echo "no release build at ${KOSTREL_BUILD:-$root/build/release}: cmake --preset release && cmake --build build/release" >&2
  exit 1
}
version=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["version"])' "$root/metadata.json")
cd "$root"

# newer FILE THAN: status 0 when THAN is missing or older than FILE.
newer() { [[ ! -e $2 || $1 -nt $2 ]]; }
need() {
  if [[ ! -e $1 ]]; then
    echo "$1 is not built: cmake --preset release && cmake --build build/release ($2)" >&2
    exit 1
  fi
}

case "${1:-}" in
  python)
    need "$build/python" "KOSTREL_PYTHON"
    PYTHONPATH="$build/python" exec /usr/bin/python3 bench/python_bench.py "${@:2}"
    ;;
  r)
    tarball=$build/kostrel_$version.tar.gz
    library=$build/bench-r/library
    need "$tarball" "KOSTREL_R"
    if newer "$tarball" "$library/kostrel/DESCRIPTION"; then
      rm -rf "$library"
      mkdir -p "$library"
      R --vanilla --quiet CMD INSTALL -l "$library" "$tarball" > "$build/bench-r/install.log" 2>&1 || {
        cat "$build/bench-r/install.log" >&2
        exit 1
      }
    fi
    R_LIBS=$library exec Rscript --vanilla bench/r_bench.R
    ;;
  octave)
    tarball=$build/kostrel-$version.tar.gz
    prefix=$build/bench-octave
    need "$tarball" "KOSTREL_OCTAVE"
    use="pkg prefix '$prefix/packages' '$prefix/packages'; pkg local_list '$prefix/list';"
    if newer "$tarball" "$prefix/installed"; then
      rm -rf "$prefix"
      mkdir -p "$prefix"
      octave-cli --no-history --no-init-file --eval "$use pkg install -local '$tarball'" \
        > "$prefix/install.log" 2>&1 || {
        cat "$prefix/install.log" >&2
        exit 1
      }
      touch "$prefix/installed"
    fi
    exec octave-cli --no-history --no-init-file --eval "$use pkg load kostrel; run('bench/octave_bench.m')"
    ;;
  *)
    echo "usage: bash tools/bench.sh python|r|octave [ARGS]" >&2
    exit 2
    ;;
esac
