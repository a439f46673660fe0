#!/usr/bin/env bash
# Installs what the build, the program and the tests need on a Debian machine.
# Idempotent: asks apt only when a package is missing, and runs npm ci only
# when the launcher's lock file changed since the last install.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config git python3 clang-16 libclang-rt-16-dev
  libgtk-3-dev libwebkit2gtk-4.1-dev nlohmann-json3-dev libbrotli-dev brotli
  libcurl4-openssl-dev libsodium-dev libzip-dev libicu-dev unicode-data
  googletest libgtest-dev libcpp-httplib-dev
  g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64
  xvfb xauth xdotool openbox x11-utils imagemagick minisign zip unzip chromium
  nodejs
  # The launcher page's Chinese texts: the smallest Debian font that holds
  # every character of the page (a sans-serif, as the page asks for).
  fonts-wqy-microhei
)
# Some machines carry a Node.js build that ships npm itself; Debian's npm
# package conflicts with it, so it is asked for only when npm is missing.
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ -f launcher/package-lock.json ]; then
  stamp=launcher/node_modules/.lock-installed
  if [ ! -f "$stamp" ] || ! cmp -s launcher/package-lock.json "$stamp"; then
    (cd launcher && npm ci --no-audit --no-fund)
    cp launcher/package-lock.json "$stamp"
  fi
fi
