#!/usr/bin/env bash
# Installs what building and testing need on a Debian 12 machine (as root).
# Quick when everything is there already.
set -e
packages=(cmake ninja-build mingw-w64 g++-mingw-w64-i686-posix googletest
          wine wine32:i386 wine64 xvfb xauth socat libmodbus-dev pkg-config
          gcc g++ imagemagick util-linux)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "setup: installing ${missing[*]}"
SUDO=; [ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO dpkg --add-architecture i386
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
