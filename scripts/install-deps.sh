#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and a locale
# with a decimal comma for the tests that numbers ignore the process locale.
# A no-op when all is there. QX_FUZZ=1 also installs clang for the libFuzzer
# targets (cmake -DQX_FUZZ=ON with CC=clang CXX=clang++).
#
#   scripts/install-deps.sh [--help]
set -euo pipefail
source "$(dirname "$0")/options.sh"
take_no_arguments "$@"
packages=(
  g++ cmake make pkg-config locales
  zlib1g-dev libpng-dev libjpeg-dev libfreetype-dev fonts-dejavu-core
  libgtest-dev libbenchmark-dev
  python3 python3-psd-tools python3-numpy imagemagick ghostscript
  groff perl poppler-utils
)
if [ "${QX_FUZZ:-0}" != 0 ]; then
  packages+=(clang)
fi
comma_locale=de_DE.UTF-8

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}"
fi

# locale -a lists the generated locales as de_DE.utf8.
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "install-deps: generating the locale $comma_locale"
  $SUDO sed -i "s/^# *\($comma_locale UTF-8\)/\1/" /etc/locale.gen
  grep -q "^$comma_locale UTF-8" /etc/locale.gen || echo "$comma_locale UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null
fi
