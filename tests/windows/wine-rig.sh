# The rig the Windows programs run in under Wine, for tests/windows/run.sh
# and bench/wine-read.sh (sourced): a Wine prefix of its own in a temporary
# folder, converters served by dravo-sim (built for Linux) on
# pseudo-terminals that the prefix maps as COM ports, and an X server.
#
#   rig_begin LINUX_BIN          the folder, the X server, the prefix
#   rig_sim NAME ARGS...         a dravo-sim whose port is $RIG/tty-NAME
#   rig_ports COMn=NAME...       the ports as Windows lists them; then Wine starts
# The folder is $RIG; everything ends with the shell (trap on EXIT).

RIG= RIG_LINUX_BIN= RIG_PIDS=()

rig_say() { echo "wine rig: $*" >&2; }

rig_end() {
  local p
  # Wine first, while its X server is still there.
  [ -z "$RIG" ] || wineserver -k >/dev/null 2>&1 || true
  for p in "${RIG_PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${RIG_PIDS[@]}"; do wait "$p" 2>/dev/null || true; done
  [ -z "$RIG" ] || rm -rf "$RIG"
}

rig_begin() { # LINUX_BIN
  RIG_LINUX_BIN=$1
  [ -x "$RIG_LINUX_BIN/dravo-sim" ] || { rig_say "no $RIG_LINUX_BIN/dravo-sim"; return 1; }
  command -v wine >/dev/null || { rig_say "wine is not installed"; return 1; }
  RIG=$(mktemp -d "${TMPDIR:-/tmp}/dravo-wine.XXXXXX")
  trap rig_end EXIT
  export WINEPREFIX=$RIG/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  # The user's language for the programs: Russian, their own.
  export LANG=ru_RU.UTF-8 LC_ALL=
  # Every Windows program of the run draws on an X server of its own.
  if command -v Xvfb >/dev/null; then
    local n
    for n in $(seq 90 130); do
      [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
      Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
      RIG_PIDS+=($!)
      for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
      export DISPLAY=":$n"
      break
    done
  fi
  rig_say "a Wine prefix in $RIG${DISPLAY:+, display $DISPLAY}"
  wineboot -i >/dev/null 2>&1
  # A window in a fresh prefix hangs unless the first wineserver goes.
  wineserver -k >/dev/null 2>&1 || true
}

rig_sim() { # NAME ARGS...
  local name=$1; shift
  "$RIG_LINUX_BIN/dravo-sim" --link "$RIG/tty-$name" "$@" >"$RIG/sim-$name.log" 2>&1 &
  RIG_PIDS+=($!)
  for _ in $(seq 100); do [ -L "$RIG/tty-$name" ] && break; sleep 0.05; done
  [ -L "$RIG/tty-$name" ] || { cat "$RIG/sim-$name.log" >&2; return 1; }
}

rig_ports() { # COMn=NAME...
  local map
  # The ports as Windows lists them (HARDWARE\DEVICEMAP\SERIALCOMM), and a
  # font Wine has for the dialog font, so that a window looks as it does on
  # Windows rather than in a serif face.
  {
    printf 'REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Wine\\Ports]\n'
    for map in "$@"; do printf '"%s"="%s"\n' "${map%%=*}" "$RIG/tty-${map#*=}"; done
    printf '\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]\n'
    printf '"%s"="DejaVu Sans"\n' "MS Shell Dlg" "MS Shell Dlg 2" "Segoe UI" "Tahoma"
  } >"$RIG/rig.reg"
  wine regedit /S "$(winepath -w "$RIG/rig.reg")" >/dev/null 2>&1
  # The port list is read when Wine starts. One server for every program of
  # the run, kept between them, and Wine's own services started here:
  # whatever they are started from keeps its output open, and ctest would
  # wait for it.
  wineserver -k >/dev/null 2>&1 || true
  wineserver -p >/dev/null 2>&1
  wine reg query 'HKLM\Software\Wine\Ports' >/dev/null 2>&1 </dev/null
}
