#!/usr/bin/env bash
# Installs every Debian package that the build, the programs and the tests need.
# Idempotent, and quiet when everything is already there.
set -euo pipefail

PACKAGES=(
  # toolchain
  g++ cmake ninja-build ccache pkg-config clang libclang-rt-14-dev mold python3
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth zip unzip libxml2-utils
  # the program driven and looked at by hand under Xvfb (tools/screenshot.sh)
  xdotool imagemagick
  # addr2line for the call stacks of error reports
  binutils
  # the elevation benchmark's peer decoder
  libcharls-dev
  # oracles of the exchange-format tests, and pdfinfo for the map's printout
  gdal-bin gpsbabel poppler-utils
  # the sun and moon tests' oracle and the celestial benchmark's peer
  python3-ephem libnova-dev
  # the tide tests' oracle: public harmonic constants and their reader
  xtide-data libtcd-dev
  # the USB link
  libusb-1.0-0-dev
  # core library
  libicu-dev libsqlite3-dev libssl-dev zlib1g-dev libminizip-dev libglib2.0-dev
  # XML
  libxerces-c-dev libxalan-c-dev xsdcxx
  # drawing
  libcairo2-dev libpango1.0-dev libpng-dev libjpeg62-turbo-dev libfreetype-dev
  libfontconfig-dev fonts-dejavu-core libagg-dev
  # geodesy (Clipper for polygons; GeographicLib and PROJ as test oracles)
  libpolyclipping-dev libgeographiclib-dev libproj-dev
  # windows (libgtk-3-0 brings GTK's print backends: its "Print to File"
  # printer, which the printing tests answer GTK's print dialog with)
  libwxgtk3.2-dev libgtk-3-0
  # the 3-D scene (OpenGL and GLU; OSMesa draws the tests off screen)
  libgl-dev libglu1-mesa-dev libosmesa6-dev
  # online services (HTTP and HTTPS; openssl for the tests' TLS server)
  libcurl4-openssl-dev openssl
  # photo geotags (exiftool and the exiv2 command make and check the test photos)
  libexiv2-dev exiv2 libimage-exiftool-perl
  # the demo map product: coastlines and their reader (netcdf-bin for the tests)
  gmt-gshhg-low libnetcdf-dev netcdf-bin
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=
[ "$(id -u)" -ne 0 ] && SUDO=sudo
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
