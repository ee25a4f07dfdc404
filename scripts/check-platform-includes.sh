#!/usr/bin/env bash
# Fails when a file under src/ outside its platform folders includes an
# operating system's header. What the system does lives behind small
# interfaces, implemented in <layer>/platform/posix/ (plain POSIX),
# <layer>/platform/linux/ (Linux only) and <layer>/platform/windows/;
# everything else builds on every system. The simulator's pseudo-terminal
# server is POSIX by nature and stays as it is.
#   scripts/check-platform-includes.sh [SRC_DIR]    (default: src)
set -euo pipefail
cd "$(dirname "$0")/.."
src=${1:-src}

# Headers of POSIX (allowed in platform/posix and platform/linux), of Linux
# alone (platform/linux) and of Windows (platform/windows), as include names.
posix='unistd\.h|fcntl\.h|sys/[^>"]+|termios\.h|dirent\.h|poll\.h|pthread\.h|netdb\.h|netinet/[^>"]+|arpa/[^>"]+|glob\.h|fnmatch\.h|signal\.h|csignal|pwd\.h|grp\.h|dlfcn\.h|spawn\.h|sched\.h|semaphore\.h|syslog\.h|libintl\.h|locale\.h|gensio/gensio_unix\.h'
linux='linux/[^>"]+|libudev\.h'
windows='windows\.h|winsock2\.h|ws2tcpip\.h|winbase\.h|winreg\.h|winioctl\.h|setupapi\.h|dbt\.h|devguid\.h|io\.h|conio\.h|process\.h|mstcpip\.h|lmcons\.h|shlobj\.h|shellapi\.h|initguid\.h|tlhelp32\.h|gensio/gensio_win\.h'

# Files that keep a system header for now, each with the reason.
allowed=(
  src/sim/PtyServer.cpp # POSIX by nature: the simulator's pseudo-terminal
  src/sim/PtyServer.h
)

is_allowed() {
  local f
  for f in "${allowed[@]}"; do [ "$1" = "$f" ] && return 0; done
  return 1
}

failed=0
while IFS= read -r -d '' file; do
  case "$file" in
    */platform/linux/*) forbidden="$windows" ;;
    */platform/posix/*) forbidden="$linux|$windows" ;;
    # fcntl.h is also the C runtime's own on Windows (_O_BINARY).
    */platform/windows/*) forbidden=$(echo "$posix|$linux" | sed 's/fcntl\\\.h|//') ;;
    *) forbidden="$posix|$linux|$windows" ;;
  esac
  hits=$(grep -inE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($forbidden)[>\"]" "$file" || true)
  [ -n "$hits" ] || continue
  if is_allowed "$file"; then
    continue
  fi
  while IFS= read -r hit; do
    echo "FAIL: $file:${hit%%:*}: ${hit#*:}" >&2
  done <<<"$hits"
  failed=1
done < <(find "$src" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)

if [ "$failed" -ne 0 ]; then
  echo "A system header belongs in <layer>/platform/posix, linux or windows, behind an interface" >&2
  echo "the rest of the code includes (see src/link/platform/*.h)." >&2
  exit 1
fi
echo "platform includes: no system header outside the platform folders"
