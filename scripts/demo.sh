#!/usr/bin/env bash
# The sample call: a fresh demo board under BUILD/demo (qgset demo), then a local call on it in
# this terminal, and afterwards where the door left its results. Off a terminal (CI, a pipe)
# the call would wait for keys that never come, so the board is only built and checked.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
board="$build/demo"
config=QUIZGATE.CFG
sysdir='C:\PCB'

rm -rf "$board"
"$build/qgset" demo "$board" >/dev/null

# Drive C: is the board; the node names are those PCBoard's node batch file would set.
export DOSDRIVE_C="$board"
export PCBNODE=1 PCBDRIVE=C: PCBDIR='\PCB'
unset COMDEV CAPFILE PRODEBUG
cd "$board/QUIZ"

if ! [ -t 0 ] || ! [ -t 1 ]; then
  echo "Not on a terminal: the demo board is built in $board and checked instead of starting the call."
  exec "$build/qgset" check "$config" "$sysdir"
fi

users="$board/PCB/MAIN/USERS"
cp "$users" "$board/USERS.before"

echo "A local call on the demo board: you are the sysop, at a newcomer's level."
echo "Answer the questions; the card number 4539 1488 0343 6467 verifies as VISA."
read -r -p "Press Enter to start the call. " _
status=0
"$build/quizgate" "$config" "$sysdir" LOCAL || status=$?
clear 2>/dev/null || true

# Field of record 1 of a USERS file: text at offset and width (without the blanks that pad
# it), or one byte as a number.
text_at() { dd if="$1" bs=1 skip="$2" count="$3" 2>/dev/null | tr -d '\0' | sed 's/ *$//'; }
byte_at() { od -An -tu1 -j "$2" -N 1 "$1" | tr -d ' '; }
word_at() { od -An -tu2 -j "$2" -N 2 --endian=little "$1" | tr -d ' '; }
# One field before and after the call, on one line of a terminal's 80 columns where it fits.
show_field() {
  local label=$1 kind=$2 offset=$3 width=${4:-1} old new line
  old=$("$kind" "$board/USERS.before" "$offset" "$width")
  new=$("$kind" "$users" "$offset" "$width")
  old=${old:-(empty)}
  new=${new:-(empty)}
  if [ "$old" = "$new" ]; then
    printf '  %-24s %s\n' "$label" "$new"
    return
  fi
  line=$(printf '  %-24s %s  ->  %s' "$label" "$old" "$new")
  if [ ${#line} -le 80 ]; then
    echo "$line"
  else
    printf '  %-24s %s\n  %-24s ->  %s\n' "$label" "$old" "" "$new"
  fi
}

# A file the call left, or what stands in its place.
file_or() {
  local label=$1 file=$2 otherwise=$3
  if [ -s "$file" ]; then
    printf '%-15s%s\n' "$label:" "$file"
  else
    printf '%-15s%s\n' "$label:" "$otherwise"
  fi
}

if [ "$status" -eq 99 ]; then
  echo "The door ended with exit code 99: a fatal failure, reported in $board/QUIZ/\$door.err."
else
  echo "The door ended with exit code $status: the caller's security level after the call."
fi
echo
file_or "Upgrade log" "$board/QUIZ/UPGRADE.LOG" "none written"
if [ -n "$(ls -A "$board/QUIZ/ANSWERS" 2>/dev/null)" ]; then
  echo "Answer files:  $board/QUIZ/ANSWERS/"
  ls -1 "$board/QUIZ/ANSWERS" | sed 's/^/                 /'
else
  echo "Answer files:  none written"
fi
# The door logs a registration in PCBoard's caller log only for a caller on a line.
file_or "Caller log" "$board/PCB/MAIN/CALLER" "none: a local call logs no registration"
[ -f "$board/QUIZ/QUIZGATE.ERR" ] && echo "Error report:  $board/QUIZ/QUIZGATE.ERR"
[ -f "$board/QUIZ/\$door.err" ] && echo "Fatal report:  $board/QUIZ/\$door.err"
echo "User record:   record 1 of $users"
echo "               (before the call: $board/USERS.before)"
show_field "name" text_at 0 25
show_field "security level" byte_at 107
show_field "expiry date (YYMMDD)" text_at 185 6
show_field "expired security level" byte_at 191
show_field "conferences (bits 0-7)" byte_at 193
show_field "comment 1" text_at 123 30
show_field "comment 2" text_at 153 30
show_field "extra download K" word_at 396
exit 0
