#!/bin/bash
# The R package's C++ on aarch64: the package's own configure, run with the
# aarch64 cross compiler as R's C++20 compiler, gives the flags; with them
# the package's sources (as the tarball holds them) have no fused
# multiply-add instruction, and the library they make, run under qemu,
# gives the same bits as the R package on this machine.
#   aarch64_bits.sh TARBALL WORK REFERENCE_SOURCE TABLE...   (R_LIBS: the installed package)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/same_bits.sh"
tarball=$1 work=$2 reference=$3
shift 3
tables=("$@")
cxx=aarch64-linux-gnu-g++
rm -rf "$work"
mkdir -p "$work"
tar -xzf "$tarball" -C "$work"
pkg=$work/kostrel

# The package's configure, with the cross compiler as R's.
printf 'CXX20 = %s\nCXX20FLAGS = -O2\n' "$cxx" > "$work/Makevars.user"
(cd "$pkg" && R_MAKEVARS_USER="$work/Makevars.user" sh ./configure)
flags=$(sed -n 's/^PKG_CXXFLAGS = //p' "$pkg/src/Makevars")
echo "flags from configure: $flags"
case " $flags " in *" -ffp-contract=off "*) ;; *) echo "configure gave no -ffp-contract=off"; exit 1 ;; esac

fused='\bf(n?)m(add|sub)\b'
objects=()
cd "$pkg/src"
# The library's objects that configure lists (the POSIX system calls).
for listed in $(sed -n 's/^OBJECTS = //p' Makevars); do
  [ "$listed" = kostrel_r.o ] && continue
  source=${listed%.o}.cc
  object=$work/obj/${listed}
  mkdir -p "$(dirname "$object")"
  $cxx -std=gnu++20 -O2 $flags -Ilib -Ilib/include -DKOSTREL_LIBRARY_ONLY -c "$source" -o "$object"
  objects+=("$object")
done
$cxx -std=gnu++20 -O2 $flags -Ilib -Ilib/include -I/usr/share/R/include -DKOSTREL_LIBRARY_ONLY \
  -c kostrel_r.cpp -o "$work/obj/kostrel_r.o"
count=$(for o in "${objects[@]}" "$work/obj/kostrel_r.o"; do aarch64-linux-gnu-objdump -d "$o"; done | grep -cE "$fused" || true)
echo "fused multiply-add instructions in the package's aarch64 objects: $count"
# The same source without the flag has them: the check sees what it looks for.
$cxx -std=gnu++20 -O2 -Ilib -Ilib/include -c lib/core/gauss_coefficients.cc -o "$work/contracted.o"
control=$(aarch64-linux-gnu-objdump -d "$work/contracted.o" | grep -cE "$fused" || true)
echo "in lib/core/gauss_coefficients.cc compiled without the flag: $control"
[ "$count" -eq 0 ] && [ "$control" -gt 0 ]

# The library from these objects under qemu, against the R package here.
$cxx -std=gnu++20 -O2 $flags -Ilib/include "$reference" "${objects[@]}" -pthread -o "$work/reference"
write_epochs "$work/epochs"
for table in "${tables[@]}"; do
  qemu-aarch64 -L /usr/aarch64-linux-gnu "$work/reference" "$table" < "$work/epochs" > "$work/aarch64.txt"
  r_bits "$table" "$work/epochs" > "$work/r.txt"
  cmp "$work/aarch64.txt" "$work/r.txt"
  echo "$(wc -l < "$work/r.txt") epochs of $(basename "$table"): the same bits on aarch64 (qemu) and in R here"
done
