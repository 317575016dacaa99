#!/usr/bin/env bash
# Builds everything with the release preset and runs every test; then the
# other builds and their tests, which use the release build's programs (and
# end-to-end tests), so it comes first: the page kostrel.html (emscripten)
# in headless Chromium and Firefox ESR, then the Windows build (MinGW-w64), whose zip
# carries the page, under Wine; aarch64 and s390x (Debian's cross
# compilers) under qemu-user. The web build also packs the release build
# again, now with the page (web_debian_packages).
# A failing stage does not stop the others: the run ends with a table of
# the stages (tests passed, failed and skipped, seconds; a stage that never
# ran shows as "not run") and fails when any stage failed.
#   bash tools/test.sh               everything, with the tests
#   bash tools/test.sh --build-only  every front end built (the release
#                                    preset: the programs, the library, the
#                                    Python module, the R and Octave
#                                    packages; and the page), no test run
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build_only=0
case "${1:-}" in
  "") ;;
  --build-only) build_only=1 ;;
  *) echo "usage: bash tools/test.sh [--build-only]" >&2; exit 2 ;;
esac
source "$root/tools/stages.sh"
if ((build_only)); then
  presets=(release web)
else
  presets=(release web windows aarch64 s390x)
fi
stages_plan "${presets[@]}"
bash "$root/tools/ensure-packages.sh" cmake ninja-build g++ libgtest-dev libbenchmark-dev libgmp-dev libxxhash-dev \
  valgrind python3 e2fsprogs libcli11-dev librsvg2-bin groff-base pkgconf dpkg-dev lintian libcairo2-dev fonts-dejavu-core poppler-utils \
  python3-dev python3-numpy python3-pybind11 pybind11-dev python3-pytest python3-matplotlib python3-venv python3-pandas \
  g++-mingw-w64-x86-64-posix googletest wine wine64 \
  emscripten libfmt-dev chromium-headless-shell chromium-driver python3-selenium firefox-esr nodejs desktop-file-utils \
  g++-aarch64-linux-gnu g++-s390x-linux-gnu g++-i686-linux-gnu qemu-user \
  r-base-dev r-cran-testthat r-cran-processx r-cran-tibble r-cran-data.table r-cran-knitr r-cran-markdown \
  octave liboctave-dev gnuplot-nox ghostscript fonts-freefont-otf
# npm, for the page's tests in Firefox (tests/web/package.json): Debian's,
# unless a nodejs of another source (which carries its own npm) is there.
command -v npm >/dev/null || bash "$root/tools/ensure-packages.sh" npm

cd "$root"
# CI sets KOSTREL_WERROR: its builds treat warnings as errors; a user's build
# does not stop on a warning that a newer compiler may bring.
workflow() {
  if [[ -n ${KOSTREL_WERROR:-} ]]; then
    cmake --preset "$1" -DCMAKE_COMPILE_WARNING_AS_ERROR=ON || return
  fi
  if ((build_only)); then
    cmake --preset "$1" && cmake --build --preset "$1"
  else
    cmake --workflow --preset "$1"
  fi
}

# One after another: Wine's programs have been seen to fail now and then
# when the machine is loaded with other builds beside them.
for preset in "${presets[@]}"; do
  stage "$preset" workflow "$preset"
done
if stages_failed; then
  exit 1
fi
