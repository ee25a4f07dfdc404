#!/usr/bin/env bash
# Builds the package from this build tree, unpacks it and runs what it holds.
#   test_package.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
for tool in dpkg-deb cpack; do
  command -v $tool >/dev/null || { echo "SKIP: $tool is missing (scripts/setup.sh installs it)"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# Under a strict umask, as some builders have it: the modes must not follow it.
(umask 077; cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" >"$tmp/cpack.log" 2>&1) ||
  { cat "$tmp/cpack.log"; fail "cpack"; }
deb=$(ls "$tmp"/out/dravo-configurator_"$version"_*.deb 2>/dev/null) || fail "no dravo-configurator_${version}_<arch>.deb"
# Folders 0755, files 0644 or 0755, whoever built the package.
bad=$(dpkg-deb -c "$deb" | awk '$1 !~ /^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x|lrwxrwxrwx)$/ {print $1, $6}')
[ -z "$bad" ] || fail "modes that follow the builder's umask: $bad"
dpkg-deb -x "$deb" "$tmp/root"
root=$tmp/root

# What a user runs, from the unpacked package.
got=$("$root/usr/bin/dravo-cli" --version) || fail "dravo-cli --version exited $?"
[ "$got" = "dravo-cli $version" ] || fail "dravo-cli --version said '$got'"
"$root/usr/bin/dravo-cli" catalog >"$tmp/catalog" || fail "dravo-cli catalog exited $?"
[ "$(wc -l <"$tmp/catalog")" -ge 36 ] || fail "dravo-cli catalog listed fewer than 36 sensors"
# A record is drawn offscreen: no display, no platform named.
head -c 512 /dev/zero >"$tmp/zero.img"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
  "$root/usr/bin/dravo-cli" --no-backup record "$tmp/zero.img" --out "$tmp/record.pdf" >/dev/null ||
  fail "dravo-cli record exited $?"
[ "$(head -c 5 "$tmp/record.pdf")" = "%PDF-" ] || fail "dravo-cli record wrote no PDF"
for p in dravo-configurator dravo-sim; do
  got=$("$root/usr/bin/$p" --version) || fail "$p --version exited $?"
  [ "$got" = "$p $version" ] || fail "$p --version said '$got'"
done
# The technicians' first try: the packaged simulator, with no template of
# the manufacturer's, serves a made-up unit that dravo-cli reads.
"$root/usr/bin/dravo-sim" --link "$tmp/dravo0" >"$tmp/sim.out" 2>"$tmp/sim.err" &
sim=$!
for _ in $(seq 100); do [ -e "$tmp/dravo0" ] && break; sleep 0.1; done
"$root/usr/bin/dravo-cli" --no-backup read --port "$tmp/dravo0" >"$tmp/read.out" 2>&1 ||
  { kill "$sim" 2>/dev/null; cat "$tmp/sim.err" "$tmp/read.out"; fail "dravo-cli read of the packaged simulator exited non-zero"; }
kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null || true
grep -q "RangeLow" "$tmp/read.out" || fail "dravo-cli read printed no fields: $(cat "$tmp/read.out")"

for f in usr/share/applications/dravo-configurator.desktop \
         usr/share/applications/dravo-configurator-demo.desktop \
         usr/share/dravo-configurator/demo/README \
         usr/share/icons/hicolor/scalable/apps/dravo-configurator.svg \
         usr/share/man/man1/dravo-cli.1.gz usr/share/man/man1/dravo-configurator.1.gz \
         usr/share/man/man1/dravo-sim.1.gz usr/share/bash-completion/completions/dravo-cli \
         usr/share/doc/dravo-configurator/copyright usr/share/doc/dravo-configurator/changelog.gz \
         usr/share/dravo-configurator/ImgEEPROM/README; do
  [ -f "$root/$f" ] || fail "the package lacks /$f"
done
# The demo templates are not a manufacturer's: never among the real
# converters' templates, only in the demo's own folder.
if find "$root" -iname '*.dat' -not -path "$root/usr/share/dravo-configurator/demo/ImgEEPROM/*" | grep -q .; then
  fail "the package holds template images outside the demo's folder"
fi
[ "$(find "$root/usr/share/dravo-configurator/demo/ImgEEPROM" -iname '*.dat' | wc -l)" -eq 36 ] ||
  fail "the package lacks the demo's 36 templates"
# The demo converter inside the programs, from the package: its image kept
# in the user's data folder, a sensor changed with the demo's templates.
export XDG_DATA_HOME="$tmp/xdg"
"$root/usr/bin/dravo-cli" --demo --demo-fast sensor --port demo: 30 >"$tmp/demo.out" 2>&1 ||
  { cat "$tmp/demo.out"; fail "dravo-cli --demo sensor exited non-zero"; }
"$root/usr/bin/dravo-cli" --demo --demo-fast read --port demo: >"$tmp/demo.out" 2>&1 ||
  { cat "$tmp/demo.out"; fail "dravo-cli --demo read exited non-zero"; }
grep -q "^Sensor: *30 " "$tmp/demo.out" || fail "the demo converter did not keep its new sensor: $(cat "$tmp/demo.out")"
unset XDG_DATA_HOME
zcat "$root/usr/share/man/man1/dravo-cli.1.gz" | grep -q -- 'EXIT STATUS' || fail "dravo-cli's manual page has no exit status"
# Qt's note about a missing runtime folder is no message of ours.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_RUNTIME_DIR \
  "$root/usr/bin/dravo-cli" --no-backup record "$tmp/zero.img" --out "$tmp/record2.pdf" \
  >/dev/null 2>"$tmp/record2.err" || fail "dravo-cli record without XDG_RUNTIME_DIR exited $?"
if grep -q QStandardPaths "$tmp/record2.err"; then fail "Qt's runtime-folder note reached the user: $(cat "$tmp/record2.err")"; fi
grep -q '^Exec=dravo-configurator --demo$' "$root/usr/share/applications/dravo-configurator-demo.desktop" ||
  fail "the demo's menu entry does not start the demo"
grep -q '^Name=Dravo Configurator (demo)$' "$root/usr/share/applications/dravo-configurator-demo.desktop" ||
  fail "the demo's menu entry is not named \"Dravo Configurator (demo)\""
# The manual pages come from the English help, read as UTF-8: no text turned
# into "?", no build machine's home folder, the window's Russian button names
# kept beside their English.
man() { zcat "$root/usr/share/man/man1/$1.1.gz"; }
for p in dravo-cli dravo-configurator dravo-sim; do
  if man $p | grep -n -- '??'; then fail "$p's manual page has '??' where text was lost"; fi
  if man $p | grep -n -F -- "$HOME/"; then fail "$p's manual page names this machine's $HOME"; fi
done
for p in dravo-cli dravo-sim; do
  if man $p | LC_ALL=C.UTF-8 grep -n -P '\p{Cyrillic}'; then fail "$p's manual page is not all English"; fi
done
man dravo-cli | grep -q -F -- '$XDG_DATA_HOME/' ||
  fail "dravo-cli's manual page does not give the copies' folder as \$XDG_DATA_HOME/..."
man dravo-configurator | grep -q -F -- '"Далее >>" (Next)' ||
  fail "dravo-configurator's manual page lacks the Russian button names"
# Complete: the DAC modes by number and name, every exit status, the window's
# File menu, History, the record, F5 and the demo.
for text in 'Current 4 - 20 mA' '128+N' 'DacCalLow' 'demo:'; do
  man dravo-cli | grep -q -F -- "$text" || fail "dravo-cli's manual page lacks \"$text\""
done
for text in '"Файл" (File)' '"История..." (History...)' '"Протокол настройки..."' 'F5' '"Сервис" (Service)' 'demo:' 'EXIT STATUS'; do
  man dravo-configurator | grep -q -F -- "$text" || fail "dravo-configurator's manual page lacks \"$text\""
done
dpkg-deb -f "$deb" Depends | grep -q libqt6serialport6 || fail "Depends lacks the serial port library"
dpkg-deb -f "$deb" Depends | grep -q libqrencode || fail "Depends lacks the QR code library"
dpkg-deb -f "$deb" Depends | grep -q libqt6printsupport6 || fail "Depends lacks Qt's print support"
# Qt loads the PostgreSQL driver as a plugin, which shlibdeps does not see.
dpkg-deb -f "$deb" Depends | grep -q libqt6sql6-psql || fail "Depends lacks Qt's PostgreSQL driver"
echo "package: $(basename "$deb") holds $(find "$root" -type f | wc -l) files; programs run"
