#!/usr/bin/env bash
# Looks inside the Debian package that `make package` made in BUILD (build-package): its
# Depends name a package for every shared library the programs load, it holds the programs,
# the manual pages (compressed), the sample board and the documents where a Debian system looks for them,
# and the programs taken out of it answer --version. Any miss fails the check.
set -euo pipefail
build=$(cd "${1:-build-package}" && pwd)
shopt -s nullglob
debs=("$build"/quizgate_*.deb)
[ ${#debs[@]} -eq 1 ] || { echo "package check: expected one quizgate_*.deb in $build"; exit 1; }
deb=${debs[0]}
status=0
fail() { echo "package check: $*"; status=1; }

depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
# The package names alone, one a line (versions left out, alternatives each on its own line).
depended=$(sed 's/([^)]*)//g; s/|/,/g' <<<"$depends" | tr ',' '\n' | tr -d ' ')

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"

for f in usr/bin/quizgate usr/bin/qgset usr/share/man/man1/quizgate.1.gz usr/share/man/man1/qgset.1.gz \
  usr/share/man/man5/quizgate.cfg.5.gz usr/share/doc/quizgate/copyright \
  usr/share/doc/quizgate/README.md usr/share/doc/quizgate/docs/manual.md \
  usr/share/doc/quizgate/docs/boards.md \
  usr/share/quizgate/sample-board/QUIZ/QUIZGATE.CFG \
  usr/share/quizgate/sample-board/QUIZ/SURVEY.toml; do
  [ -e "$root/$f" ] || fail "/$f is not in the package"
done

# The package a library file belongs to; the file may be known by its link's name or by the
# file itself, under /lib or /usr/lib (a merged /usr).
owner_of() {
  local name candidates owner
  candidates=("$1" "$(realpath "$1")")
  for name in "${candidates[@]}"; do
    for name in "$name" "${name#/usr}" "/usr${name}"; do
      owner=$(dpkg -S "$name" 2>/dev/null | head -1 | cut -d: -f1) || true
      [ -n "$owner" ] && { echo "$owner"; return; }
    done
  done
}

# Every library a program loads belongs to a Debian package that Depends names.
for program in "$root"/usr/bin/*; do
  while read -r library; do
    owner=$(owner_of "$library")
    [ -n "$owner" ] || { fail "$(basename "$program") loads $library, which no package owns"; continue; }
    grep -qxF "$owner" <<<"$depended" ||
      fail "$(basename "$program") loads $library of $owner, which Depends does not name"
  done < <(ldd "$program" | awk '$3 ~ /^\// { print $3 }')
done

# Every link between the installed documents leads to a file of the package (the benchmarks'
# notes are for developers and stay in the source tree).
while IFS= read -r doc; do
  while IFS= read -r link; do
    [[ $link == bench/* ]] && continue
    [ -e "$(dirname "$doc")/$link" ] || fail "${doc#"$root"} links to $link, which is not in the package"
  done < <(grep -o '](\([^)#:]*\))' "$doc" | sed 's/^](//; s/)$//')
done < <(find "$root/usr/share/doc/quizgate" -name '*.md')

# Each manual page goes in compressed, and is the page of the source tree.
source=$(cd "$(dirname "$0")/.." && pwd)
for page in man1/quizgate.1 man1/qgset.1 man5/quizgate.cfg.5; do
  gzip -dc "$root/usr/share/man/$page.gz" | cmp -s - "$source/docs/man/${page#*/}" ||
    fail "/usr/share/man/$page.gz is not docs/man/${page#*/}"
done

for program in quizgate qgset; do
  first=$("$root/usr/bin/$program" --version | head -1)
  [ "$first" = "$program (QuizGate) $(dpkg-deb -f "$deb" Version)" ] ||
    fail "$program --version says \"$first\""
done
[ $status -eq 0 ] && echo "package check: $(basename "$deb") holds working programs"
exit $status
