#!/usr/bin/env bash
# Installs the Debian packages the project needs, and only those that are missing.
# Silent when everything is present.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libjpeg62-turbo-dev libjpeg-turbo-progs imagemagick
  qt6-base-dev qt6-l10n-tools
  libgtest-dev libgmock-dev libbenchmark-dev hyperfine python3
  xvfb xauth xdotool x11-utils libx11-dev libxcb1-dev libxtst-dev libxext-dev
  clang libclang-rt-14-dev clang-format clang-tidy time
  libpng-dev zlib1g-dev libimage-exiftool-perl
  liblcms2-dev liblcms2-utils
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev ffmpeg
  libwebp-dev webp libgif-dev libimagequant-dev chromium firefox-esr python3-websocket
  dpkg-dev file desktop-file-utils shared-mime-info xdg-utils libfile-mimeinfo-perl
  lintian appstream
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "setup: installing ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "setup: missing packages (${missing[*]}) and neither root nor sudo to install them" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
if ! "${as_root[@]}" apt-get update -qq \
   || ! "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null; then
  echo "setup: could not install ${missing[*]}" >&2
  exit 1
fi
