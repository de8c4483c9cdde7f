#!/usr/bin/env bash
# Installs what building QuizGate needs, from the machine's package manager: with "programs",
# only what quizgate and qgset take (make demo, make install); otherwise also what the tests,
# the sanitizer and fuzz builds, the benchmarks, the manual-page check and the Debian package
# take. As root it installs what is missing; otherwise it prints the one line to run and fails.
set -euo pipefail

packages=(cmake ninja-build g++ make pkg-config libncurses-dev libtomlplusplus-dev)
if [ "${1:-}" != programs ]; then
  packages+=(clang libclang-rt-14-dev clang-format libgtest-dev libgmock-dev libbenchmark-dev
    libvterm-dev faketime groff-base man-db dpkg-dev file)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
else
  echo "QuizGate needs packages that are not installed. Run:"
  echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi
