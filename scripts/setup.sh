#!/usr/bin/env bash
# Installs what building and testing need on a Debian 12 machine (as root).
# Quick when everything is there already.
set -e
SUDO=; [ "$(id -u)" -ne 0 ] && SUDO=sudo
here=$(cd "$(dirname "$0")" && pwd)

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }

packages=(cmake ninja-build mingw-w64 g++-mingw-w64-i686-posix googletest
          wine wine32:i386 wine64 xvfb xauth socat libmodbus-dev pkg-config
          gcc g++ make imagemagick util-linux x11-utils
          cups printer-driver-cups-pdf libcups2:i386 poppler-utils)
missing=()
for p in "${packages[@]}"; do installed "$p" || missing+=("$p"); done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  $SUDO dpkg --add-architecture i386
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# The product is 32-bit Windows; Wine runs it through its 32-bit loader. Where
# this kernel cannot start 32-bit programs (sandboxed machines), the loader
# runs under qemu's user-mode CPU emulation instead: Debian's loader is moved
# aside and our launcher takes its place. Wine's own re-exec and child
# processes go through the launcher too; the 64-bit wineserver serves them.
if ! /usr/lib/wine/wine --version >/dev/null 2>&1 && [ ! -x /usr/lib/wine/wine.i386 ]; then
  echo "setup: 32-bit programs do not run here; installing the emulated Wine loader"
  if ! dpkg --compare-versions "$(dpkg-query -W -f='${Version}' qemu-user-static 2>/dev/null || echo 0)" ge 1:8; then
    # Wine needs MAP_FIXED_NOREPLACE, which qemu learned after Debian 12's 7.2.
    mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n1)
    [ -n "$mirror" ] || mirror=$(awk '/^deb /{print $2; exit}' /etc/apt/sources.list)
    printf 'Types: deb\nURIs: %s\nSuites: bookworm-backports\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      "$mirror" | $SUDO tee /etc/apt/sources.list.d/backports.sources >/dev/null
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq -t bookworm-backports qemu-user-static >/dev/null
  fi
  $SUDO dpkg-divert --quiet --local --rename --divert /usr/lib/wine/wine.i386 --add /usr/lib/wine/wine
  $SUDO install -m 755 "$here/wine-i386-launcher" /usr/lib/wine/wine
fi

# The print service's PDF queue, which Wine's printing lists as a printer
# (through the 32-bit libcups): a page printed to it becomes a PDF file.
if ! $SUDO grep -qs '^<DefaultPrinter PDF>' /etc/cups/printers.conf ||
   ! grep -qs '^Out /var/spool/cups-pdf/${USER}' /etc/cups/cups-pdf.conf; then
  echo "setup: adding the PDF print queue"
  $SUDO bash "$here/print-service.sh" setup || echo "setup: the PDF print queue could not be added; printing has no queue" >&2
fi
