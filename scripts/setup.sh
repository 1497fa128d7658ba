#!/usr/bin/env bash
# Installs the Debian 12 packages this project needs and that are missing.
# Quiet and quick when everything is already there.
#   scripts/setup.sh            build and test packages
#   scripts/setup.sh --bench    also the benchmark libraries
#   scripts/setup.sh --fuzz     also clang and its fuzzing runtime
#   scripts/setup.sh --display  also a virtual display and screenshot tools
set -euo pipefail

packages=(build-essential cmake ninja-build qt6-base-dev libgtest-dev libgmock-dev
          fonts-dejavu-core libxml2-utils srecord)
for arg in "$@"; do
  case "$arg" in
    --bench)   packages+=(libbenchmark-dev libpugixml-dev libtinyxml2-dev) ;;
    --fuzz)    packages+=(clang libclang-rt-14-dev) ;;
    --display) packages+=(xvfb xauth imagemagick) ;;
    *) echo "setup.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
