#!/usr/bin/env bash
# Runs the commands of the README and of the docs/ pages it links as a
# reader does, in order (the README, then each page in the order of its first
# link), so that they stay true: each indented block line is a command (a
# line that ends in a backslash goes on in the next). They run in a fresh
# folder that stands for a clone with the build in it (scripts/ and build/
# linked in, out/ its own), each must succeed, and every out/ file a command
# names must be there when they have run. What builds or tests everything
# (scripts/build.sh, scripts/test.sh, scripts/docs-pictures.sh, ctest, the
# sanitizer and fuzz builds) is not run again, and the reader's photograph
# is a small one.
#
#   scripts/check-readme.sh [--keep]
#
# --keep leaves the folder and says where. QX_BUILD_DIR names the build
# folder (build/), which must hold a whole build.
set -euo pipefail
source "$(dirname "$0")/options.sh"
keep=0
case "${1:-}" in
  "") ;;
  --keep) keep=1 ;;
  -h|--help) usage; exit 0 ;;
  *) echo "check-readme.sh: unknown argument '$1'" >&2; usage >&2; exit 2 ;;
esac
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${QX_BUILD_DIR:-$root/build}" 2>/dev/null && pwd)" || {
  echo "check-readme.sh: no build folder: run scripts/build.sh first" >&2
  exit 2
}
for program in tools/filterhost/filterhost tools/samplepage/qx_samplepage tools/curlparams/qx_curlparams \
  tools/jigsawlayout/qx_jigsawlayout curl-plugin/Quendle2.8bf jigsaw-plugin/Varnix2.8bf setup/Pellick; do
  [ -e "$build/$program" ] || { echo "check-readme.sh: $build/$program is not built" >&2; exit 2; }
done

# Commands a reader runs once for the whole system or that build and run
# the tests again, and the photograph made smaller.
skip='^(scripts/(build|test|docs-pictures)\.sh|QX_FUZZ=|CC=clang|cmake |ctest |ASAN_OPTIONS=|TSAN_OPTIONS=|'\
'mkdir -p build-|build-(asan|tsan|fuzz)/|build/tools/samplepage/qx_samplepage out/photo\.png 4000 3000)'

clone="$(mktemp -d)"
if [ "$keep" = 1 ]; then
  echo "check-readme.sh: the commands ran in $clone"
else
  trap 'rm -rf "$clone"' EXIT
fi
ln -s "$root/scripts" "$clone/scripts"
ln -s "$build" "$clone/build"
mkdir "$clone/out"
"$build/tools/samplepage/qx_samplepage" "$clone/out/photo.png" 400 300 --grain
convert "$clone/out/photo.png" "$clone/out/photo.jpg"

# The README, then the pages of docs/ it links.
pages=("$root/README.md")
while IFS= read -r page; do
  [ -f "$root/$page" ] || { echo "check-readme.sh: the README links $page, which is not there" >&2; exit 1; }
  pages+=("$root/$page")
done < <(grep -oE '\]\(docs/[A-Za-z0-9_-]+\.md\)' "$root/README.md" | sed 's/^](//; s/)$//' | awk '!seen[$0]++')

# One command a line, continuations joined.
commands="$clone/commands.txt"
awk '
  /^    / && (blank || inblock) { line = substr($0, 5); inblock = 1 }
  !/^    / { inblock = 0 }
  { blank = ($0 ~ /^[ \t]*$/) }
  inblock {
    if (line ~ /\\$/) { pending = pending substr(line, 1, length(line) - 1); next }
    print pending line; pending = ""
  }
' "${pages[@]}" >"$commands"

ran=0
while IFS= read -r command; do
  if [[ "$command" =~ $skip ]]; then
    continue
  fi
  log="$clone/command.log"
  if ! (cd "$clone" && QX_NO_BUILD=1 bash -eo pipefail -c "$command") >"$log" 2>&1; then
    echo "check-readme.sh: this command of the README or its pages failed:" >&2
    echo "  $command" >&2
    sed 's/^/  | /' "$log" >&2
    exit 1
  fi
  grep -oE '(^|[ "])out/[^ "]*\.(png|txt)' <<<"$command" | tr -d ' "' >>"$clone/named.txt" || true
  ran=$((ran + 1))
done <"$commands"
while IFS= read -r file; do
  if [ ! -s "$clone/$file" ]; then
    echo "check-readme.sh: the README or its pages name $file, but no command wrote it" >&2
    exit 1
  fi
done < <(sort -u "$clone/named.txt")
echo "check-readme.sh: $ran commands ran as written (the README and $((${#pages[@]} - 1)) pages)"
