#!/usr/bin/env bash
# Kills scripts/wine-own-desktop as CTest kills a test past its time (KILL,
# to that process alone) while the program it runs has its window open, and
# checks that nothing it started is left: no process, no folder in the build
# folder, no socket of its X server or its Wine server. With "interrupt",
# sends INT to the script's process group as Ctrl-C does instead, and also
# checks that it exits with 130.
#   tests/scripts/own_desktop_killed_test.sh WIN32_BUILD [interrupt]
# Every process started under the script carries a mark of this run in its
# environment; a process left is found by it, reported and ended by its id.
set -uo pipefail
[ $# -eq 1 ] || { [ $# -eq 2 ] && [ "$2" = interrupt ]; } || { echo "usage: $0 WIN32_BUILD [interrupt]" >&2; exit 2; }
build=$1
interrupt=${2:-}
root=$(cd "$(dirname "$0")/../.." && pwd)
mark="QUILLON_KILL_CHECK=$$-$RANDOM$RANDOM"

marked_pids() {  # the processes whose environment holds the mark
  local environ pid
  for environ in /proc/[0-9]*/environ; do
    pid=${environ#/proc/}; pid=${pid%/environ}
    [ "$pid" = "$$" ] && continue
    tr '\0' '\n' 2>/dev/null <"$environ" | grep -qx "$mark" && echo "$pid"
  done
}
named() {  # PID NAME: whether the process's command line holds NAME
  tr '\0' ' ' 2>/dev/null <"/proc/$1/cmdline" | grep -qF -- "$2"
}
# Whether a process sees the folder FOLDER as we do: in a folder of its own,
# what it leaves there goes with the namespace's last process.
shares_our_folder() {  # PID FOLDER
  [ "$(stat -Lc %d:%i "/proc/$1/root$2" 2>/dev/null)" = "$(stat -Lc %d:%i "$2" 2>/dev/null)" ]
}

folder_before=$(ls -A "$build")
# Should this check itself be killed, the kernel kills the script too. In a
# process group of its own, with INT as a terminal's Ctrl-C finds it (a
# background job without job control would ignore it).
set -m
setpriv --pdeathsig KILL -- env "$mark" "$root/scripts/wine-own-desktop" "$build" notepad </dev/null >/dev/null 2>&1 &
runner=$!
set +m

# Up means: the program, its Wine server and its X server all run.
xvfb= server= up=
for _ in $(seq 1 600); do
  xvfb= server= program=
  for pid in $(marked_pids); do
    named "$pid" Xvfb && xvfb=$pid
    named "$pid" wineserver && server=$pid
    # Given as "notepad", Wine names it in full; the script is named for it too.
    named "$pid" notepad.exe && program=$pid
  done
  [ -n "$xvfb" ] && [ -n "$server" ] && [ -n "$program" ] && { up=1; break; }
  sleep 0.1
done
if [ -z "$up" ]; then
  kill -KILL "$runner" 2>/dev/null
  echo "FAIL: the program did not start under scripts/wine-own-desktop within 60 s" >&2
  exit 1
fi

# What the two servers leave when killed: the X server's sockets, and the
# Wine server's folder (its working folder).
sockets_of() {  # PID: the paths of its Unix sockets
  local inode
  for inode in $(find "/proc/$1/fd" -lname 'socket:*' -printf '%l\n' 2>/dev/null | tr -dc '0-9\n'); do
    awk -v inode="$inode" '$7 == inode && NF == 8 {print $8}' "/proc/$1/net/unix"
  done
}
leftovers=()
failed=0
# In a network of its own, the X server needs no socket in a folder: its
# abstract one is the run's own, and nothing is made in /tmp.
in_folders=$(sockets_of "$xvfb" | grep '^/' | tr '\n' ' ')
if [ "$(readlink "/proc/$xvfb/ns/net")" != "$(readlink /proc/self/ns/net)" ] && [ -n "$in_folders" ]; then
  echo "FAIL: the X server has a socket in a folder: $in_folders" >&2
  failed=1
fi
while read -r socket; do
  shares_our_folder "$xvfb" "$(dirname "$socket")" && leftovers+=("$socket")
done < <(sockets_of "$xvfb" | grep '^/')
server_folder=$(readlink "/proc/$server/cwd")
shares_our_folder "$server" "$(dirname "$server_folder")" && leftovers+=("$server_folder")

if [ -n "$interrupt" ]; then
  kill -INT -- "-$runner"
  wait "$runner"
  status=$?
  [ "$status" -eq 130 ] || { echo "FAIL: interrupted, the script exited with $status, not 130" >&2; failed=1; }
else
  kill -KILL "$runner"
  wait "$runner" 2>/dev/null
fi

# The kernel ends a namespace's processes in a moment; a supervisor that
# cleans up may take a few seconds.
for _ in $(seq 1 100); do
  left=$(marked_pids)
  [ -z "$left" ] && break
  sleep 0.1
done
if [ -n "$left" ]; then
  echo "FAIL: processes left after the kill:" >&2
  for pid in $left; do echo "  $pid $(tr '\0' ' ' 2>/dev/null <"/proc/$pid/cmdline")" >&2; done
  # shellcheck disable=SC2086
  kill -KILL $left 2>/dev/null
  failed=1
fi
if [ "$(ls -A "$build")" != "$folder_before" ]; then
  echo "FAIL: the build folder holds new entries after the kill:" >&2
  diff <(echo "$folder_before") <(ls -A "$build") | sed -n 's/^> /  /p' >&2
  failed=1
fi
for leftover in "${leftovers[@]}"; do
  [ -e "$leftover" ] && { echo "FAIL: $leftover is left" >&2; failed=1; }
done
[ "$failed" -eq 0 ] && echo "nothing left after the ${interrupt:-kill}"
exit "$failed"
