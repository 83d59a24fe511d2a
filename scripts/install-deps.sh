#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Kestrova
# needs. Does nothing when everything is already there.
set -euo pipefail

PACKAGES=(
  # toolchain
  build-essential cmake pkg-config git clang-format clang libclang-rt-14-dev ccache python3
  # Qt and the KDE PIM libraries
  qtbase5-dev qtbase5-dev-tools libqt5svg5
  libkf5contacts-dev libkf5calendarcore-dev libkf5mime-dev libkf5sonnet-dev
  sonnet-plugins hunspell-en-us
  # storage and export
  libsqlite3-dev sqlite3 libxlsxwriter-dev
  # tests and benchmarks
  libbenchmark-dev ripgrep khal todoman khard python3-openpyxl libreoffice-calc-nogui
  # syncing with a CardDAV/CalDAV server, and checking the installed files
  radicale vdirsyncer desktop-file-utils appstream help2man
  # pictures and fonts, so that no window is blank
  adwaita-icon-theme breeze-icon-theme fonts-dejavu-core fonts-liberation
  # looking at windows and printouts
  xvfb xauth xdotool imagemagick poppler-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "Installing: ${missing[*]}"
apt_run() {
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get "$@"
}
# One retry when another apt holds the lock (or a mirror hiccups).
if ! apt_run update -qq; then
  sleep 20
  apt_run update -qq
fi
if ! apt_run install -y -qq --no-install-recommends "${missing[@]}"; then
  echo "apt-get failed; retrying once in 30 s" >&2
  sleep 30
  apt_run install -y -qq --no-install-recommends "${missing[@]}"
fi
