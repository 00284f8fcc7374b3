#!/bin/sh
# Installs the Debian packages that building, running and testing need,
# and only those that are missing. Uses sudo when not run as root.
#   install-deps.sh [--without-office]
# --without-office leaves out LibreOffice and its SDK, for a build with
# DUTY_ROSTER_WITH_OFFICE off.
set -eu

packages="
cmake make g++ pkg-config
qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
libsqlcipher-dev sqlcipher
libxlsxwriter-dev xdg-utils file python3-openpyxl
fonts-wqy-zenhei fontconfig libfontconfig-dev
locales
xvfb xdotool
poppler-utils
dbus-daemon python3-dbus python3-gi at-spi2-core
util-linux
dpkg-dev debhelper lintian desktop-file-utils appstream
"
case "${1:-}" in
    --without-office) ;;
    "") packages="$packages libreoffice-dev libreoffice-calc libreoffice-l10n-zh-cn" ;;
    *) echo "usage: install-deps.sh [--without-office]" >&2; exit 2 ;;
esac

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

echo "Installing missing packages:$missing"
if [ "$(id -u)" -eq 0 ]; then
    sudo=""
else
    sudo="sudo"
fi
$sudo apt-get update
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends $missing
