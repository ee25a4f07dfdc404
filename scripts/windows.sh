#!/usr/bin/env bash
# The Windows port, built on Debian 12: the MinGW cross tools, a cross Qt and
# the cross libraries, then the programs and their installer.
#
#   scripts/windows.sh [STAGE...]     run the stages (default: all of them)
#       tools      the Debian packages: MinGW-w64, Wine, NSIS, the host Qt tools
#       sources    Debian's sources of qt6-base, postgresql-15, qrencode, gensio
#       toolchain  Qt, libpq, qrencode and gensio for Windows, into the cache
#       programs   dravo-configurator and dravo-cli for Windows into build-win/,
#                  laid out as installed in build-win/app/
#       installer  build-win/dravo-configurator-<version>-setup.exe (NSIS)
#       test       the Windows tests under Wine (tests/windows/run.sh): the
#                  platform layer, dravo-cli.exe, the window, the installer
#     A stage runs the ones it needs first.
#   scripts/windows.sh prefix         print the toolchain's prefix (built if need be)
#   scripts/windows.sh deploy DIR EXE...
#                                     copy into DIR the EXEs, the DLLs they import
#                                     and the Qt plugins they need, stripped
#
# The toolchain is built once per recipe into
#   ${DRAVO_WIN_CACHE:-/var/cache/dravo-windows}/toolchain-<key>
# outside the clone, so a second run, another clone or CI on the same machine
# reuses it; <key> is a hash of the recipe below, cmake/MinGW.cmake, the
# versions of the cross compiler and host Qt, and the Debian source versions.
# Build trees go to ${DRAVO_WIN_SCRATCH:-/var/tmp}/dravo-windows-<key> and are
# removed after a successful build.  DRAVO_WIN_JOBS sets the parallelism
# (default: every core).
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
CACHE=${DRAVO_WIN_CACHE:-/var/cache/dravo-windows}
SCRATCH_BASE=${DRAVO_WIN_SCRATCH:-/var/tmp}
JOBS=${DRAVO_WIN_JOBS:-$(nproc)}
TRIPLE=x86_64-w64-mingw32
export DEBIAN_FRONTEND=noninteractive

say() { echo "windows: $*" >&2; }
die() { say "$*"; exit 1; }
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi

# ---------------------------------------------------------------- tools

TOOL_PACKAGES=(
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
  binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev
  nsis
  cmake ninja-build make perl pkg-config autoconf automake libtool patch
  xz-utils bzip2 file
  qt6-base-dev qt6-base-dev-tools
  # The pictures are drawn from the SVGs by the host's QtSvg; Qt's own texts
  # in Russian come from Debian's catalogs.
  qt6-svg-dev qt6-translations-l10n
  # The licences of what the installer bundles, as Debian states them for
  # the same sources (their copyright files): Qt's comes with qt6-base-dev,
  # the MinGW runtime's with the compilers.
  libpq5 libgensio4 libqrencode4
  # The tests under Wine: an X server for the window, a font like Windows'
  # dialog font, pdftotext for the record.
  xvfb xauth fonts-dejavu-core poppler-utils
)
# Wine with its recommendations: the X and font libraries its windows draw with.
WINE_PACKAGES=(wine)

missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}

stage_tools() {
  local missing wine_missing
  missing=$(missing_packages "${TOOL_PACKAGES[@]}")
  wine_missing=$(missing_packages "${WINE_PACKAGES[@]}")
  if [ -n "$missing$wine_missing" ]; then
    # shellcheck disable=SC2086
    say "installing" $missing $wine_missing
    $SUDO apt-get update
    # shellcheck disable=SC2086
    [ -z "$missing" ] || $SUDO apt-get install -y --no-install-recommends $missing
    # shellcheck disable=SC2086
    [ -z "$wine_missing" ] || $SUDO apt-get install -y $wine_missing
  fi
}

# ---------------------------------------------------------------- recipe
# Everything between the two marker lines goes into the cache key: change
# anything here and the next run builds a new toolchain.
# >>> recipe
QT_UPSTREAM=6.4.2
PG_UPSTREAM=15
QRENCODE_UPSTREAM=4.1.1
GENSIO_UPSTREAM=2.6.2
# Debian source package, and the start its version must have.
SOURCES=(
  "qt6-base ${QT_UPSTREAM}+dfsg-"
  "postgresql-${PG_UPSTREAM} ${PG_UPSTREAM}."
  "qrencode ${QRENCODE_UPSTREAM}-"
  "gensio ${GENSIO_UPSTREAM}-"
)
# Of Debian's patches to qtbase only the security fixes: the rest adapt Qt
# to Debian's own packaging. A patch counts when its name or its header
# names a CVE.
QT_PATCH_RULE='cve-[0-9]{4}-[0-9]+'

QT_OPTIONS=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_TESTS=OFF -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
  # No OpenGL at all: either switch alone breaks the Windows platform plugin.
  -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF
  -DFEATURE_dbus=OFF -DFEATURE_icu=OFF
  # Debian's +dfsg tarball drops wintab, which tablet events need.
  -DFEATURE_tabletevent=OFF
  # TLS through Schannel, Windows' own.
  -DFEATURE_openssl=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF
  -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF
  -DFEATURE_widgets=ON -DFEATURE_printsupport=ON -DFEATURE_network=ON -DFEATURE_sql=ON
  # The store talks to PostgreSQL only; +dfsg has no bundled SQLite either.
  -DFEATURE_sql_psql=ON -DFEATURE_sql_sqlite=OFF -DFEATURE_sql_odbc=OFF
  -DFEATURE_sql_mysql=OFF -DFEATURE_sql_ibase=OFF -DFEATURE_sql_oci=OFF -DFEATURE_sql_db2=OFF
)

# Only the client library: no readline, zlib, ICU or OpenSSL for Windows here
# (TLS to the database would need a cross-built OpenSSL).
PG_OPTIONS=(
  --without-readline --without-zlib --without-icu --without-openssl
  --without-gssapi --without-ldap --without-llvm
)
PG_DIRS=(src/include src/common src/port src/interfaces/libpq)

QRENCODE_OPTIONS=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
  -DWITH_TOOLS=OFF -DWITHOUT_PNG=ON -DWITH_TESTS=OFF
)

# Every gensio built into the one DLL: separate module DLLs do not link.
# Its tools/ do not build for Windows, and none is needed.
GENSIO_OPTIONS=(
  --with-all-gensios=yes --with-cplusplus=no
  --with-openssl=no --with-swig=no --with-python=no --with-go=no
  --with-tcl=no --with-glib=no --disable-doc
)
GENSIO_DIRS=(lib include)

build_libpq() { # SRC BUILD
  local src=$1 b=$2
  # Its build-tree preparation breaks on a symlinked source path.
  src=$(realpath "$src")
  mkdir -p "$b" && cd "$b"
  "$src/configure" --host=$TRIPLE --prefix="$PREFIX" \
    CC=$TRIPLE-gcc-posix "${PG_OPTIONS[@]}" >configure.log 2>&1 ||
    { tail -40 configure.log; die "libpq: configure failed"; }
  local d
  for d in "${PG_DIRS[@]}"; do make -C "$d" -j"$JOBS" >>build.log 2>&1 ||
    { tail -40 build.log; die "libpq: make $d failed"; }; done
  for d in src/include src/interfaces/libpq; do
    make -C "$d" install DESTDIR="$STAGE" >>build.log 2>&1 ||
      { tail -40 build.log; die "libpq: install $d failed"; }
  done
}

build_qrencode() { # SRC BUILD
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN_FILE" \
    -DDRAVO_WIN_PREFIX="$STAGE$PREFIX" -DCMAKE_INSTALL_PREFIX="$PREFIX" \
    "${QRENCODE_OPTIONS[@]}" >"$2.configure.log" 2>&1 ||
    { tail -40 "$2.configure.log"; die "qrencode: configure failed"; }
  cmake --build "$2" --parallel "$JOBS" >"$2.build.log" 2>&1 ||
    { tail -40 "$2.build.log"; die "qrencode: build failed"; }
  DESTDIR="$STAGE" cmake --install "$2" >>"$2.build.log" 2>&1
}

build_gensio() { # SRC BUILD
  local src=$1 b=$2
  (cd "$src" && autoreconf -fi) >"$b.autoreconf.log" 2>&1 ||
    { tail -40 "$b.autoreconf.log"; die "gensio: autoreconf failed"; }
  mkdir -p "$b" && cd "$b"
  "$src/configure" --host=$TRIPLE --prefix="$PREFIX" \
    CC=$TRIPLE-gcc-posix CXX=$TRIPLE-g++-posix "${GENSIO_OPTIONS[@]}" >configure.log 2>&1 ||
    { tail -40 configure.log; die "gensio: configure failed"; }
  local d
  for d in "${GENSIO_DIRS[@]}"; do
    make -C "$d" -j"$JOBS" >>build.log 2>&1 || { tail -40 build.log; die "gensio: make $d failed"; }
    make -C "$d" install DESTDIR="$STAGE" >>build.log 2>&1 ||
      { tail -40 build.log; die "gensio: install $d failed"; }
  done
}

build_qt() { # SRC BUILD
  local src=$1 b=$2 pg=$STAGE$PREFIX
  cmake -S "$src" -B "$b" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN_FILE" \
    -DDRAVO_WIN_PREFIX="$pg" -DCMAKE_INSTALL_PREFIX="$PREFIX" "${QT_OPTIONS[@]}" \
    -DPostgreSQL_INCLUDE_DIR="$pg/include" \
    -DPostgreSQL_TYPE_INCLUDE_DIR="$pg/include/postgresql/server" \
    -DPostgreSQL_LIBRARY="$pg/lib/libpq.a" >"$b.configure.log" 2>&1 ||
    { tail -60 "$b.configure.log"; die "qt: configure failed"; }
  grep -qE '^ *PostgreSQL \.+ yes' "$b/config.summary" ||
    die "qt: the PostgreSQL driver is not configured (see $b/config.summary)"
  cmake --build "$b" --parallel "$JOBS" >"$b.build.log" 2>&1 ||
    { grep -B2 -A10 -m5 'error' "$b.build.log" | head -80; die "qt: build failed"; }
  DESTDIR="$STAGE" cmake --install "$b" >>"$b.build.log" 2>&1 ||
    { tail -40 "$b.build.log"; die "qt: install failed"; }
}
# <<< recipe

recipe_text() {
  sed -n '/^# >>> recipe$/,/^# <<< recipe$/p' "$ROOT/scripts/windows.sh"
  cat "$ROOT/cmake/MinGW.cmake"
}

# The Debian version apt offers for a source package (the newest), after
# checking that it is the upstream version the recipe builds.
source_version() { # NAME VERSION-START
  local v
  v=$(apt-cache showsrc "$1" 2>/dev/null | sed -n 's/^Version: //p' |
      sort -V | awk -v s="$2" 'index($0, s) == 1' | tail -1) || true
  [ -n "$v" ] || return 1
  echo "$v"
}

# ---------------------------------------------------------------- sources

# Debian 12 ships no deb-src entries. This adds them in a file of their own,
# left in place: it only adds the source indexes to apt-get update, and a
# later run finds them without another update.
DEB_SRC_FILE=/etc/apt/sources.list.d/dravo-deb-src.sources

ensure_deb_src() {
  local entry ok=1
  for entry in "${SOURCES[@]}"; do
    # shellcheck disable=SC2086
    source_version $entry >/dev/null || ok=0
  done
  [ $ok = 1 ] && return 0
  if [ ! -e "$DEB_SRC_FILE" ]; then
    say "adding deb-src entries for bookworm in $DEB_SRC_FILE"
    # bookworm-security too: libpq's fixes arrive there before a point release.
    $SUDO tee "$DEB_SRC_FILE" >/dev/null <<'EOF'
# Added by the Dravo configurator's scripts/windows.sh: the sources of the
# libraries it cross-builds for Windows.
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  fi
  $SUDO apt-get update
  for entry in "${SOURCES[@]}"; do
    # shellcheck disable=SC2086
    source_version $entry >/dev/null ||
      die "apt offers no source of ${entry% *} at version ${entry#* }*"
  done
}

# KEY and the paths that follow from it.
KEY='' PREFIX='' SCRATCH='' STAGE='' TOOLCHAIN_FILE='' DL='' SOURCE_VERSIONS='' QT_PATCHES_APPLIED=''
compute_key() {
  [ -z "$KEY" ] || return 0
  ensure_deb_src
  local entry versions=
  for entry in "${SOURCES[@]}"; do
    # shellcheck disable=SC2086
    versions+="${entry% *}=$(source_version $entry)"$'\n'
  done
  SOURCE_VERSIONS=$versions
  KEY=$({
    recipe_text
    echo "$versions"
    dpkg-query -W -f='${Package}=${Version}\n' g++-mingw-w64-x86-64-posix \
      gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev qt6-base-dev-tools
  } | sha256sum | cut -c1-16)
  PREFIX=$CACHE/toolchain-$KEY
  SCRATCH=$(realpath -m "$SCRATCH_BASE")/dravo-windows-$KEY
  DL=$SCRATCH/dl
  STAGE=$CACHE/.partial-$KEY
  TOOLCHAIN_FILE=$STAGE$PREFIX/lib/cmake/dravo/MinGW.cmake
}

have_toolchain() { [ -f "$PREFIX/.complete" ]; }

# The files a .dsc names, checked against its SHA-256 sums: apt has checked
# the .dsc itself against the signed index.
check_dsc_files() { # DSC
  local dir sums
  dir=$(dirname "$1")
  sums=$(sed -n '/^Checksums-Sha256:/,/^[^ ]/{/^ /p}' "$1" | awk '{print $1"  "$3}')
  (cd "$dir" && echo "$sums" | while read -r sum file; do
     [ -f "$file" ] || { echo "missing $file"; continue; }
     echo "$sum  $file" | sha256sum -c --quiet - || echo "bad $file"
   done)
}

stage_sources() {
  compute_key
  if have_toolchain; then say "toolchain $KEY is cached: no sources needed"; return 0; fi
  mkdir -p "$DL"
  # apt's download user writes into the folder; as root it would work but warn.
  id _apt >/dev/null 2>&1 && chown _apt "$DL"
  local name version dsc problems
  while read -r name; do
    [ -n "$name" ] || continue
    version=${name#*=}; name=${name%%=*}
    dsc=$DL/${name}_${version#*:}.dsc
    if [ -f "$dsc" ] && [ -z "$(dsc_problems "$name" "$dsc")" ]; then continue; fi
    say "fetching the source of $name $version"
    # A failed fetch is judged by what arrived (see dsc_problems).
    (cd "$DL" && apt-get source --download-only "$name=$version") >"$DL/$name.log" 2>&1 || true
    [ -f "$dsc" ] || { cat "$DL/$name.log"; die "no $dsc"; }
    problems=$(dsc_problems "$name" "$dsc")
    [ -z "$problems" ] || { cat "$DL/$name.log"; die "$name: $problems"; }
  done <<<"$SOURCE_VERSIONS"
}

# What is wrong with the downloaded files of a source package. Only the
# upstream tarballs are used, and Qt's Debian tarball for its security
# patches; qrencode's Debian tarball is gone from the archive (404).
dsc_problems() { # NAME DSC
  if [ "$1" = qt6-base ]; then check_dsc_files "$2"
  else check_dsc_files "$2" | grep -v 'debian\.tar' || true
  fi
}

# ---------------------------------------------------------------- toolchain

unpack_orig() { # NAME DEST: the upstream tarball of the source package NAME
  local tarballs=("$DL/$1"_*.orig.tar.*)
  mkdir -p "$2"
  tar -xf "${tarballs[0]}" -C "$2" --strip-components=1
}

apply_qt_patches() { # SRC
  local deb=$SCRATCH/build/qt6-base-debian p header applied=()
  mkdir -p "$deb"
  local tarballs=("$DL"/qt6-base_*.debian.tar.*)
  tar -xf "${tarballs[0]}" -C "$deb"
  while read -r p; do
    p=${p%%#*}; p=${p%% *}
    [ -n "$p" ] || continue
    # The header is everything before the first diff.
    header=$(sed -n '/^\(---\|diff \|Index: \)/q;p' "$deb/debian/patches/$p")
    if echo "$p" | grep -qiE "$QT_PATCH_RULE" || echo "$header" | grep -qiE "$QT_PATCH_RULE"; then
      patch -d "$1" -p1 --forward --batch --fuzz=0 --no-backup-if-mismatch \
        -i "$deb/debian/patches/$p" >"$SCRATCH/build/patch-$p.log" 2>&1 ||
        { cat "$SCRATCH/build/patch-$p.log"; die "qtbase: $p does not apply"; }
      applied+=("$p")
    fi
  done <"$deb/debian/patches/series"
  [ ${#applied[@]} -gt 0 ] || die "qtbase: no security patch found in Debian's series"
  say "qtbase: applied ${applied[*]}"
  QT_PATCHES_APPLIED=${applied[*]}
}

# After the build every file sits under $STAGE$PREFIX; the few text files
# that name the staging path (they were configured against it) are made to
# name the prefix instead.
unstage_paths() {
  local f
  grep -rlIF "$STAGE" "$STAGE$PREFIX" 2>/dev/null | while read -r f; do
    sed -i "s|$STAGE||g" "$f"
  done
  if grep -rlF "$STAGE" "$STAGE$PREFIX" >/dev/null 2>&1; then
    grep -rlF "$STAGE" "$STAGE$PREFIX" | head >&2
    die "binary files name the staging folder"
  fi
}

stage_toolchain() {
  stage_sources
  if have_toolchain; then say "toolchain: $PREFIX"; return 0; fi
  mkdir -p "$CACHE"
  # One build at a time per cache: a developer's run and CI's on one machine.
  exec 9>"$CACHE/.lock"
  flock 9
  if have_toolchain; then say "toolchain: $PREFIX (built meanwhile)"; return 0; fi

  local start=$SECONDS b=$SCRATCH/build
  # Whatever an interrupted run left is not trusted: start over, but keep the
  # downloads, which were checked.
  rm -rf "$STAGE" "$b"
  mkdir -p "$b" "$STAGE$PREFIX/lib/cmake/dravo"
  install -m 644 "$ROOT/cmake/MinGW.cmake" "$TOOLCHAIN_FILE"

  say "building libpq"
  unpack_orig "postgresql-$PG_UPSTREAM" "$b/postgresql"
  (build_libpq "$b/postgresql" "$b/postgresql-build")

  say "building qrencode"
  unpack_orig qrencode "$b/qrencode"
  (build_qrencode "$b/qrencode" "$b/qrencode-build")

  say "building gensio"
  unpack_orig gensio "$b/gensio"
  (build_gensio "$b/gensio" "$b/gensio-build")

  say "building qtbase with $JOBS jobs (the long part)"
  unpack_orig qt6-base "$b/qtbase"
  apply_qt_patches "$b/qtbase"
  (build_qt "$b/qtbase" "$b/qtbase-build")

  # qt-cmake chainloads the toolchain file Qt was configured with: the copy
  # kept in the prefix, so that the prefix serves without the clone.
  unstage_paths
  {
    echo "key=$KEY"
    echo "$SOURCE_VERSIONS" | sed '/^$/d'
    echo "qtbase-patches=$QT_PATCHES_APPLIED"
    dpkg-query -W -f='${Package}=${Version}\n' g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev qt6-base-dev-tools
    echo "built=$(date -u +%FT%TZ) in $((SECONDS - start)) s with $JOBS jobs"
  } >"$STAGE$PREFIX/.complete"
  # The rename is the commit: a prefix without .complete is never there
  # (one would be a hand-made leftover, and is replaced).
  rm -rf "$PREFIX"
  mv -T "$STAGE$PREFIX" "$PREFIX"
  rm -rf "$STAGE" "$SCRATCH"
  say "toolchain built in $((SECONDS - start)) s: $PREFIX ($(du -sh "$PREFIX" | cut -f1))"
}

# ---------------------------------------------------------------- deploy

# The plugins a Widgets program with the PostgreSQL store needs; the Vista
# style, so that it looks like a Windows program. Printing to Windows'
# printers is no plugin in Qt 6: it is built into Qt6PrintSupport.dll.
DEPLOY_PLUGINS=(
  platforms/qwindows.dll
  sqldrivers/qsqlpsql.dll
  styles/qwindowsvistastyle.dll
)

deploy() { # DIR EXE...
  [ $# -ge 2 ] || die "usage: windows.sh deploy DIR EXE..."
  local dir=$1; shift
  compute_key
  have_toolchain || die "no toolchain $KEY yet: run scripts/windows.sh toolchain"
  mkdir -p "$dir"
  # DLLs by lower-case name: imports are spelt as the linker saw them
  # (the PostgreSQL plugin imports LIBPQ.dll).
  declare -A found=()
  local d f n
  for d in "$PREFIX/bin" "$PREFIX/lib" \
           "$(dirname "$($TRIPLE-g++-posix -print-file-name=libstdc++-6.dll)")" \
           "$(dirname "$($TRIPLE-gcc-posix -print-file-name=libwinpthread-1.dll)")"; do
    for f in "$d"/*.dll; do
      [ -e "$f" ] || continue
      n=$(basename "$f" | tr '[:upper:]' '[:lower:]')
      [ -n "${found[$n]:-}" ] || found[$n]=$f
    done
  done
  local queue=() copied=() p
  for f in "$@"; do
    cp "$f" "$dir/"
    queue+=("$dir/$(basename "$f")")
  done
  for p in "${DEPLOY_PLUGINS[@]}"; do
    [ -f "$PREFIX/plugins/$p" ] || die "no plugin $p in $PREFIX/plugins"
    mkdir -p "$dir/$(dirname "$p")"
    cp "$PREFIX/plugins/$p" "$dir/$p"
    copied+=("$dir/$p")
    queue+=("$dir/$p")
  done
  declare -A done_=()
  while [ ${#queue[@]} -gt 0 ]; do
    f=${queue[0]}; queue=("${queue[@]:1}")
    while read -r n; do
      n=$(echo "$n" | tr '[:upper:]' '[:lower:]')
      # Not ours: a DLL of Windows itself.
      [ -n "${found[$n]:-}" ] || continue
      [ -z "${done_[$n]:-}" ] || continue
      done_[$n]=1
      cp "${found[$n]}" "$dir/"
      copied+=("$dir/$(basename "${found[$n]}")")
      queue+=("$dir/$(basename "${found[$n]}")")
    done < <($TRIPLE-objdump -p "$f" | sed -n 's/^\s*DLL Name: //p')
  done
  $TRIPLE-strip --strip-unneeded "${copied[@]}"
  say "deployed into $dir: $(du -sh "$dir" | cut -f1)"
}

# ---------------------------------------------------------------- programs, installer

BUILD=${DRAVO_WIN_BUILD:-$ROOT/build-win}
# The programs' folder as the installer lays it down.
APP=$BUILD/app

# The tree's version, from project() in the top-level CMakeLists.txt.
tree_version() {
  sed -n 's/^project([A-Za-z]* VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt"
}

# TESTS=ON also builds the tests and the benchmark that run under Wine.
configure_build() { # TESTS
  "$PREFIX/bin/qt-cmake" -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DDRAVO_BUILD_TESTS="$1" -Wno-dev >"$BUILD/configure.log" 2>&1 ||
    { tail -40 "$BUILD/configure.log"; die "programs: configure failed"; }
}

# The README's section for technicians on Windows, as a text file of its own.
readme_windows() { # OUT
  awk '/^## For technicians on Windows/{p=1} p&&/^## /&&!/^## For technicians on Windows/{exit} p' \
    "$ROOT/README.md" | sed 's/$/\r/' >"$1"
  [ -s "$1" ] || die "README.md has no section \"For technicians on Windows\""
}

stage_programs() {
  stage_toolchain
  local start=$SECONDS
  mkdir -p "$BUILD"
  [ -f "$BUILD/CMakeCache.txt" ] || configure_build OFF
  say "building the programs into $BUILD with $JOBS jobs"
  cmake --build "$BUILD" --parallel "$JOBS" --target dravo-configurator dravo-cli demo_templates \
    >"$BUILD/build.log" 2>&1 ||
    { grep -B2 -A12 -m5 'error\|FAILED' "$BUILD/build.log" | head -80; die "programs: build failed"; }

  rm -rf "$APP"
  deploy "$APP" "$BUILD/bin/dravo-configurator.exe" "$BUILD/bin/dravo-cli.exe"
  $TRIPLE-strip --strip-unneeded "$APP/dravo-configurator.exe" "$APP/dravo-cli.exe"
  # Qt's own texts in Russian (its buttons and dialogs); the programs' own
  # translations are inside them.
  mkdir -p "$APP/translations"
  local qm=/usr/share/qt6/translations/qtbase_ru.qm
  [ -f "$qm" ] || die "no $qm (Debian's qt6-translations-l10n)"
  cp "$qm" "$APP/translations/"
  # Plugins and translations beside the programs, wherever they are installed.
  printf '[Paths]\r\nPrefix = .\r\nPlugins = .\r\nTranslations = translations\r\n' >"$APP/qt.conf"
  cp "$BUILD/pictures/dravo-configurator.ico" "$APP/"
  sed 's/$/\r/' "$ROOT/LICENSE" >"$APP/LICENSE.txt"
  # The demo's made-up templates in a folder of their own, where --demo
  # looks beside the program; the real converters' folder with what belongs
  # there. Texts for Windows: the Linux ones name /usr/share and dravo-sim.
  mkdir -p "$APP/demo/ImgEEPROM" "$APP/ImgEEPROM"
  cp "$BUILD/bin/demo/ImgEEPROM/"*.dat "$APP/demo/ImgEEPROM/"
  sed 's/$/\r/' "$ROOT/packaging/windows/demo.README" >"$APP/demo/README.txt"
  sed 's/$/\r/' "$ROOT/packaging/windows/ImgEEPROM.README" >"$APP/ImgEEPROM/README.txt"
  readme_windows "$APP/README.txt"
  # What the DLLs beside the programs are under: Qt (LGPL), libpq, gensio,
  # qrencode, the compiler's runtime and winpthreads.
  mkdir -p "$APP/licenses"
  local entry
  for entry in Qt=libqt6core6 libpq=libpq5 gensio=libgensio4 qrencode=libqrencode4 \
               gcc-runtime=gcc-mingw-w64-base mingw-w64=mingw-w64-common; do
    [ -f "/usr/share/doc/${entry#*=}/copyright" ] ||
      die "no /usr/share/doc/${entry#*=}/copyright for the licence of ${entry%%=*}"
    sed 's/$/\r/' "/usr/share/doc/${entry#*=}/copyright" >"$APP/licenses/${entry%%=*}.txt"
  done
  say "programs built and laid out in $APP ($(du -sh "$APP" | cut -f1)) in $((SECONDS - start)) s"
}

# An .nsh of File lines for every file under APP, folder by folder, and one
# of the Delete and RMDir lines that take exactly those away again.
installer_lists() { # FILES UNFILES
  local dir rel f
  : >"$1"; : >"$2"
  while IFS= read -r dir; do
    rel=${dir#"$APP"}; rel=${rel#/}
    printf 'SetOutPath "$INSTDIR%s"\n' "${rel:+\\${rel//\//\\}}" >>"$1"
    for f in "$dir"/*; do
      [ -f "$f" ] || continue
      printf 'File "%s"\n' "$f" >>"$1"
      rel=${f#"$APP"/}
      printf 'Delete "$INSTDIR\\%s"\n' "${rel//\//\\}" >>"$2"
    done
  done < <(find "$APP" -type d | sort)
  # Folders deepest first, each only when empty.
  while IFS= read -r dir; do
    rel=${dir#"$APP"/}
    printf 'RMDir "$INSTDIR\\%s"\n' "${rel//\//\\}" >>"$2"
  done < <(find "$APP" -mindepth 1 -type d | sort -r)
}

stage_installer() {
  stage_programs
  local version out lists
  version=$(tree_version)
  [ -n "$version" ] || die "no version in CMakeLists.txt's project()"
  out=$BUILD/dravo-configurator-$version-setup.exe
  lists=$BUILD/installer
  mkdir -p "$lists"
  installer_lists "$lists/files.nsh" "$lists/unfiles.nsh"
  makensis -V2 -INPUTCHARSET UTF8 -DVERSION="$version" -DSTAGE="$APP" \
    -DFILES="$lists/files.nsh" -DUNFILES="$lists/unfiles.nsh" \
    -DSIZE_KB="$(du -sk "$APP" | cut -f1)" -DOUTFILE="$out" \
    "$ROOT/packaging/windows/installer.nsi" >"$lists/makensis.log" 2>&1 ||
    { cat "$lists/makensis.log"; die "installer: makensis failed"; }
  say "installer: $out ($(du -h "$out" | cut -f1))"
}

# ---------------------------------------------------------------- tests

# A Linux dravo-sim to serve the converters the Windows programs talk to:
# DRAVO_LINUX_BIN's, else the test build's (./test.sh), else one built here.
linux_bin() {
  local d
  for d in "${DRAVO_LINUX_BIN:-}" "$ROOT/build-test/bin"; do
    [ -n "$d" ] && [ -x "$d/dravo-sim" ] && { echo "$d"; return 0; }
  done
  d=$BUILD/linux
  say "building dravo-sim for Linux into $d"
  cmake -S "$ROOT" -B "$d" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDRAVO_BUILD_TESTS=OFF \
    >"$BUILD/linux-configure.log" 2>&1 ||
    { tail -40 "$BUILD/linux-configure.log"; die "tests: the Linux build does not configure"; }
  cmake --build "$d" --parallel "$JOBS" --target dravo-sim >"$BUILD/linux-build.log" 2>&1 ||
    { tail -40 "$BUILD/linux-build.log"; die "tests: dravo-sim does not build"; }
  echo "$d/bin"
}

stage_test() {
  stage_installer
  local start=$SECONDS sim_bin
  configure_build ON
  say "building the tests for Wine with $JOBS jobs"
  cmake --build "$BUILD" --parallel "$JOBS" >"$BUILD/build.log" 2>&1 ||
    { grep -B2 -A12 -m5 'error\|FAILED' "$BUILD/build.log" | head -80; die "tests: build failed"; }
  sim_bin=$(linux_bin)
  "$ROOT/tests/windows/run.sh" "$BUILD" "$sim_bin" --parallel "$JOBS" ||
    die "tests: failed (see above); screenshots and files in $BUILD/test-files"
  say "tests passed in $((SECONDS - start)) s"
}

# ---------------------------------------------------------------- main

[ $# -gt 0 ] || set -- installer
case $1 in
  prefix) stage_tools; stage_toolchain; echo "$PREFIX"; exit 0 ;;
  deploy) shift; stage_tools; deploy "$@"; exit 0 ;;
esac
stage_tools_done=
for stage in "$@"; do
  case $stage in
    tools) stage_tools ;;
    sources|toolchain|programs|installer|test)
      [ -n "$stage_tools_done" ] || stage_tools
      stage_tools_done=1
      "stage_$stage" ;;
    *) die "no stage '$stage' (tools sources toolchain programs installer test, prefix, deploy)" ;;
  esac
done
