#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Zuvo needs.
# Skips the network when everything is already present.
set -euo pipefail

packages=(
  cmake g++ ninja-build pkg-config python3
  qt6-base-dev qt6-base-dev-tools libgl-dev
  qt6-tools-dev qt6-l10n-tools
  libsqlite3-dev
  libprotobuf-c-dev protobuf-c-compiler
  qtkeychain-qt6-dev
  qt6-webengine-dev libqt6webenginecore6-bin
  qt6-multimedia-dev gstreamer1.0-plugins-base
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth
  dbus dbus-bin dbus-x11 gnome-keyring libsecret-1-0 libsecret-tools
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  echo "Installing: ${missing[*]}"
  $sudo_cmd apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y --no-install-recommends "${missing[@]}"
fi
