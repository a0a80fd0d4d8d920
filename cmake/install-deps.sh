#!/bin/sh
# Installs the Debian packages the build and the tests need, only those that are missing.
set -eu
packages="cmake make g++ clang libclang-rt-14-dev googletest python3 zlib1g-dev libpng-dev mingw-w64 libz-mingw-w64-dev
    wine wine64 xvfb x11-utils imagemagick zip unzip cups printer-driver-cups-pdf poppler-utils
    fp-utils libchm-bin shared-mime-info libxml2-utils"
missing=""
for package in $packages; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    case "$status" in
        *"install ok installed"*) ;;
        *) missing="$missing $package" ;;
    esac
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" -ne 0 ]; then
    sudo=sudo
else
    sudo=
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
# shellcheck disable=SC2086
$sudo apt-get install -y -qq --no-install-recommends $missing
