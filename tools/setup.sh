#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those missing.
# Runs apt-get as root, else through sudo; refreshes the package lists only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  libglm-dev libbullet-dev librecast-dev
  nlohmann-json3-dev libcli11-dev libfmt-dev libspdlog-dev
  libsdl2-dev libimgui-dev libgl-dev libgles-dev libopengl-dev libgl1-mesa-dri libglx-mesa0
  libfontconfig-dev fonts-dejavu-core libstb-dev xvfb xauth
  locales ccache
  gnuplot-nox parallel
)
# `tools/setup.sh fuzz`: also clang and its runtimes, for the libFuzzer targets (make fuzz).
if [ "${1:-}" = "fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  echo "setup: missing packages (${missing[*]}) and neither root nor sudo to install them" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
