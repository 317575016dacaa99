#!/bin/bash
# The r-cran-kostrel .deb of the build: lintian finds no error or warning;
# its Depends are those of Debian's R packages; unpacked with dpkg-deb -x
# (nothing installed on the machine), R loads the package from the tree,
# whose files are where Debian's R packages have theirs.
#   deb.sh DEB WORK
set -euo pipefail
deb=$1 work=$2
rm -rf "$work"
mkdir -p "$work"

lintian --tag-display-limit 0 "$deb" > "$work/lintian.txt" 2>&1 || { cat "$work/lintian.txt"; exit 1; }
if grep -E '^[EW]: ' "$work/lintian.txt"; then exit 1; fi

[ "$(dpkg-deb -f "$deb" Package)" = r-cran-kostrel ]
[ "$(dpkg-deb -f "$deb" Section)" = gnu-r ]
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
[[ $depends =~ ^r-base-core\ \(\>=\ [0-9.]+\),\ r-api-[0-9.]+,\ libc6 ]]
case "$(basename "$deb")" in r-cran-kostrel_*_"$(dpkg --print-architecture)".deb) ;; *) exit 1 ;; esac

dpkg-deb -x "$deb" "$work/root"
for f in usr/lib/R/site-library/kostrel/DESCRIPTION usr/lib/R/site-library/kostrel/libs/kostrel.so \
    usr/lib/R/site-library/kostrel/doc/kostrel.html usr/lib/R/site-library/kostrel/extdata/SCH_coeff_J-41.inp \
    usr/share/doc/r-cran-kostrel/copyright usr/share/doc/r-cran-kostrel/changelog.gz; do
  [ -f "$work/root/$f" ] || { echo "the package lacks $f"; exit 1; }
done
[ ! -e "$work/root/usr/lib/R/site-library/kostrel/LICENSE" ]

out=$(R_LIBS="$work/root/usr/lib/R/site-library" R_LIBS_USER="$work/none" R_LIBS_SITE="$work/none" \
  Rscript --vanilla -e 'library(kostrel)
    cat(dirname(find.package("kostrel")), "\n")
    cat(sprintf("%a", kostrel_evaluate(1502.5)$g10), "\n")
    cat(nrow(kostrel_samples(data.frame(age = c(1250, 820)), "age")), "\n")')
echo "$out"
expected="$work/root/usr/lib/R/site-library 
0x1.ee7fb4f22e862p+13 
2 "
[ "$out" = "$expected" ]
echo "r-cran-kostrel: lintian clean, loaded from the unpacked tree"
