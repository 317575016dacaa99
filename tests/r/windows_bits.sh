#!/bin/bash
# The R package's C++ for Windows: the package's configure.win, run with
# MinGW-w64's compiler as R's C++20 compiler, writes src/Makevars.win with
# the Win32 system calls in place of the POSIX ones and the flag that keeps
# every a*b+c two roundings; the package's sources (as the tarball holds
# them) compile with it, the binding against R's headers; and the library
# they make, run under Wine, gives the same bits as the R package on this
# machine and reads a table file as it does. R on Windows itself is not
# run here.
#   windows_bits.sh TARBALL WORK REFERENCE_SOURCE WINE_RUN TABLE...   (R_LIBS: the installed package)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/same_bits.sh"
tarball=$1 work=$2 reference=$3 wine_run=$4
shift 4
tables=("$@")
cxx=x86_64-w64-mingw32-g++-posix
rm -rf "$work"
mkdir -p "$work"
tar -xzf "$tarball" -C "$work"
pkg=$work/kostrel

# The package's configure.win, with the cross compiler as R's.
printf 'CXX20 = %s\nCXX20FLAGS = -O2\n' "$cxx" > "$work/Makevars.user"
(cd "$pkg" && R_MAKEVARS_USER="$work/Makevars.user" sh ./configure.win)
[ -f "$pkg/src/Makevars.win" ] && [ ! -e "$pkg/src/Makevars" ]
flags=$(sed -n 's/^PKG_CXXFLAGS = //p' "$pkg/src/Makevars.win")
libs=$(sed -n 's/^PKG_LIBS = //p' "$pkg/src/Makevars.win")
objects=$(sed -n 's/^OBJECTS = //p' "$pkg/src/Makevars.win")
echo "Makevars.win: flags $flags; libs $libs"
case " $flags " in *" -ffp-contract=off "*) ;; *) echo "configure.win gave no -ffp-contract=off"; exit 1 ;; esac
case " $objects " in *" lib/platform/win32.o "*) ;; *) echo "no Win32 calls among the objects"; exit 1 ;; esac
case " $objects " in *posix*) echo "POSIX calls among the objects: $objects"; exit 1 ;; esac

cd "$pkg/src"
library=()
for object in $objects; do
  [ "$object" = kostrel_r.o ] && continue
  source=${object%.o}.cc
  out=$work/obj/${object}
  mkdir -p "$(dirname "$out")"
  $cxx -std=gnu++20 -O2 $flags -Wall -Wextra -Werror -Ilib -Ilib/include -DKOSTREL_LIBRARY_ONLY -c "$source" -o "$out"
  library+=("$out")
done
$cxx -std=gnu++20 -O2 $flags -Wall -Wextra -Werror -Ilib -Ilib/include -I/usr/share/R/include -DKOSTREL_LIBRARY_ONLY \
  -c kostrel_r.cpp -o "$work/obj/kostrel_r.o"
echo "compiled for Windows: ${#library[@]} library objects and the binding"

# The library from these objects under Wine, against the R package here.
$cxx -std=gnu++20 -O2 $flags -Ilib/include "$reference" "${library[@]}" $libs -static -o "$work/reference.exe"
write_epochs "$work/epochs"
for table in "${tables[@]}"; do
  cp "$table" "$work/table.inp"
  (cd "$work" && "$wine_run" ./reference.exe table.inp < epochs | tr -d '\r' > windows.txt)
  r_bits "$table" "$work/epochs" > "$work/r.txt"
  cmp "$work/windows.txt" "$work/r.txt"
  echo "$(wc -l < "$work/r.txt") epochs of $(basename "$table"): the same bits on Windows (Wine) and in R here"
done
