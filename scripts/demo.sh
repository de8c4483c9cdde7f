#!/usr/bin/env bash
# The sample call. Until the door runs a whole call it shows the door's usage lines.
set -uo pipefail
build=${1:-build}
"$build/quizgate"
exit 0
