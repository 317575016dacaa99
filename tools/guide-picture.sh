# Sourced, with no arguments, by the tools that regenerate a guide's picture
# (make-readme-plot.sh, make-python-plot.sh): it takes a leading --check off
# the tool's own arguments ($check is then 1, else 0), makes $scratch, a
# temporary folder removed at exit, and defines
#   guide_picture PICTURE WHAT TOOL DRAW
# which draws with `DRAW FILE`: into PICTURE, or, with --check, into the
# scratch folder, failing where that is not PICTURE byte for byte.

check=0
if [[ ${1:-} == --check ]]; then
  check=1
  shift
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

guide_picture() {
  local picture=$1 what=$2 tool=$3 draw=$4
  if ((check)); then
    local drawn="$scratch/picture.${picture##*.}"
    "$draw" "$drawn"
    if ! cmp -s "$drawn" "$picture"; then
      echo "$picture is not what $what draws now: run bash $tool" >&2
      exit 1
    fi
  else
    mkdir -p "$(dirname "$picture")"
    "$draw" "$picture"
    echo "wrote $picture"
  fi
}
