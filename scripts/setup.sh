#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the demo need,
# and any further packages named on the command line (the fuzz build's).
# Quick when everything is present already.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-svg-dev qt6-qpa-plugins
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  libqt6svg6 libudev-dev libgl-dev
  libqrencode-dev poppler-utils zbar-tools
  libgensio-dev ser2net
  fonts-dejavu-core xvfb xauth
  help2man dpkg-dev file locales
  postgresql libqt6sql6-psql libpq-dev
  "$@"
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
  # ser2net is here for the tests, which start their own on 127.0.0.1. The
  # package enables a system service that serves ttyS0 and ttyS1 on
  # localhost: a fresh install leaves it stopped and disabled.
  if [[ " ${missing[*]} " == *" ser2net "* ]] && command -v systemctl >/dev/null &&
     systemctl is-enabled --quiet ser2net 2>/dev/null; then
    $SUDO systemctl disable --now ser2net >/dev/null 2>&1 &&
      echo "setup: the ser2net system service was disabled (the tests start their own;" \
           "sudo systemctl enable --now ser2net to serve /etc/ser2net.yaml)"
  fi
fi

# A decimal-comma locale for the tests that prove numbers never follow it.
if ! locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$'; then
  echo "setup: generating the locale ru_RU.UTF-8"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO sed -i 's/^# *\(ru_RU\.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^ru_RU\.UTF-8 UTF-8' /etc/locale.gen || echo 'ru_RU.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
