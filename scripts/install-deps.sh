#!/usr/bin/env bash
# Installs the Debian 12 packages Ombra builds and tests with; only what is missing.
#   --sanitizers  also the clang tool chain for the sanitizer and fuzz builds (CI).
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache juce-modules-source lld
  libsqlite3-dev sqlite3 libboost-dev libboost-system-dev libpython3-dev
  libusb-1.0-0-dev libftdi1-dev libasound2-dev libcurl4-openssl-dev
  libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev
  libxcursor-dev libxext-dev libflac-dev libvorbis-dev libogg-dev
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth fonts-liberation2
  # The fixture library's server is HTTPS: its certificate is checked against these.
  ca-certificates
  # Tests: a decimal-comma locale is generated from the locale sources, and a
  # local HTTPS server is made with openssl.
  locales openssl
  # The help window's web view (JUCE's WebKitGTK browser component).
  libwebkit2gtk-4.0-dev libgtk-3-dev
  # CI checks that every C++ file is formatted.
  clang-format
  # Tests: OSC input and output are checked against liblo's oscsend and oscdump.
  liblo-tools
  # Tests: the show player's boxes are answered with simulated keys.
  xdotool
  # Tests: a large text is offered on the clipboard by xclip.
  xclip
  # The README's check of a USB interface's access lists the bus with lsusb.
  usbutils
)
SANITIZER_PACKAGES=(clang-14 libclang-rt-14-dev llvm-14)

for arg in "$@"; do
  case "$arg" in
    --sanitizers) PACKAGES+=("${SANITIZER_PACKAGES[@]}") ;;
    *) echo "usage: $0 [--sanitizers]" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# Said once, right after the first installation, for a user who cannot reach a USB
# interface yet; the program says it again in its console when a device is refused.
usb_access_note() {
  [ "$(id -u)" -eq 0 ] && return 0
  [[ " $(id -nG) " == *" dialout "* ]] && return 0
  echo "Note: user $(id -un) is not in the group dialout; to use a USB DMX interface see" >&2
  echo "\"USB DMX interfaces\" in README.md. Its commands run as root: without sudo rights," >&2
  echo "ask an administrator to run them." >&2
}

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

INSTALL=(apt-get install -y -qq --no-install-recommends "${missing[@]}")
cannot_install() {
  echo "Ombra needs these Debian packages, which are not installed:" >&2
  echo "  ${missing[*]}" >&2
  echo "$1 Ask an administrator to run, as root:" >&2
  echo "  apt-get update && ${INSTALL[*]}" >&2
  echo "then run this command again." >&2
  exit 1
}

SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || cannot_install "Installing them needs root, and sudo is not available."
  SUDO=(sudo)
  # Asked once before apt-get (it may ask for the password), so that a refusal is
  # not reported as a failure of apt-get.
  "${SUDO[@]}" true || cannot_install "sudo refused to run commands as root for this user."
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq || cannot_install "apt-get update failed."
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive "${INSTALL[@]}" || cannot_install "The installation failed."
usb_access_note
