# The rig the Windows programs run in under Wine, for tests/windows/run.sh
# and bench/wine-read.sh (sourced): a Wine prefix of its own in a temporary
# folder, converters served by dravo-sim (built for Linux) on
# pseudo-terminals that the prefix maps as COM ports, and an X server.
#
#   rig_begin LINUX_BIN          the folder, the X server, the prefix
#   rig_sim NAME ARGS...         a dravo-sim whose port is $RIG/tty-NAME
#   rig_ports COMn=NAME...       the ports as Windows lists them; then Wine starts
#   rig_ser2net NAME             ser2net in front of NAME's port: RIG_RFC2217 and
#                                RIG_SOCKET are its two URLs
#   rig_postgres                 a PostgreSQL server on 127.0.0.1 with a password:
#                                RIG_PG_PORT, RIG_PG_PASSWORD
# The folder is $RIG; everything ends with the shell (trap on EXIT).

RIG= RIG_LINUX_BIN= RIG_PIDS=() RIG_PG_STOP=()

rig_say() { echo "wine rig: $*" >&2; }

rig_end() {
  local p
  # Wine first, while its X server is still there.
  [ -z "$RIG" ] || wineserver -k >/dev/null 2>&1 || true
  [ ${#RIG_PG_STOP[@]} -eq 0 ] || "${RIG_PG_STOP[@]}" >/dev/null 2>&1 || true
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

# A TCP port free on 127.0.0.1 now.
rig_free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

rig_ser2net() { # NAME
  local ser2net
  ser2net=$(command -v ser2net || echo /usr/sbin/ser2net)
  [ -x "$ser2net" ] || { rig_say "ser2net is not installed"; return 1; }
  local rfc raw
  rfc=$(rig_free_port) raw=$(rig_free_port)
  # One connection at a time through either accepter; a pseudo-terminal has
  # no modem lines: local.
  cat >"$RIG/ser2net.yaml" <<YAML
connection: &rfc
  accepter: telnet(rfc2217),tcp,127.0.0.1,$rfc
  connector: serialdev,$RIG/tty-$1,9600n82,local
  options:
    chardelay: false
    max-connections: 1
connection: &raw
  accepter: tcp,127.0.0.1,$raw
  connector: serialdev,$RIG/tty-$1,9600n82,local
  options:
    chardelay: false
    max-connections: 1
YAML
  "$ser2net" -n -u -c "$RIG/ser2net.yaml" -P "$RIG/ser2net.pid" >"$RIG/ser2net.log" 2>&1 &
  RIG_PIDS+=($!)
  local p
  for p in $rfc $raw; do
    for _ in $(seq 200); do (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null && break; sleep 0.05; done
  done
  RIG_RFC2217=rfc2217://127.0.0.1:$rfc RIG_SOCKET=socket://127.0.0.1:$raw
}

rig_postgres() {
  local bin
  bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
  [ -n "$bin" ] && [ -x "$bin/initdb" ] || { rig_say "no PostgreSQL server programs"; return 1; }
  local dir=$RIG/postgres as=()
  mkdir -p "$dir"
  RIG_PG_PORT=$(rig_free_port)
  RIG_PG_PASSWORD=rig-$RANDOM$RANDOM
  echo "$RIG_PG_PASSWORD" >"$dir/password"
  # The server refuses to run as root: nobody runs it, and may pass
  # through the rig's folder to its own.
  if [ "$(id -u)" -eq 0 ]; then
    chmod o+x "$RIG"
    chown -R nobody "$dir"
    as=(runuser -u nobody --)
  fi
  "${as[@]}" "$bin/initdb" -D "$dir/data" -U dravo -A scram-sha-256 --pwfile="$dir/password" \
    -E UTF8 --locale=C -N >"$dir/initdb.log" 2>&1 || { cat "$dir/initdb.log" >&2; return 1; }
  "${as[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
    -o "-k $dir -c listen_addresses=127.0.0.1 -c port=$RIG_PG_PORT -c fsync=off" start \
    >/dev/null || { cat "$dir/server.log" >&2; return 1; }
  RIG_PG_STOP=("${as[@]}" "$bin/pg_ctl" -D "$dir/data" -m fast -w stop)
  PGPASSWORD=$RIG_PG_PASSWORD "$bin/psql" -X -q -h 127.0.0.1 -p "$RIG_PG_PORT" -U dravo \
    -d postgres -c 'CREATE DATABASE dravo' >/dev/null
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
