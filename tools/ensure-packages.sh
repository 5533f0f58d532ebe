#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages that the build, the tests and the program need and that are
# missing. Sourced by run.sh and test.sh; installs nothing when everything is present.
set -euo pipefail

TARVEX_PACKAGES=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-multimedia-dev libudev-dev
  xvfb xauth sox multimon-ng pulseaudio pulseaudio-utils
)

tarvex_missing_packages() {
  local pkg
  for pkg in "${TARVEX_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      printf '%s\n' "$pkg"
    fi
  done
}

tarvex_ensure_packages() {
  if ! command -v apt-get >/dev/null 2>&1 || ! command -v dpkg-query >/dev/null 2>&1; then
    echo "This is not a Debian or Ubuntu system. Install these packages with your system's tools, then run again:" >&2
    printf '  %s\n' "${TARVEX_PACKAGES[@]}" >&2
    exit 1
  fi
  local missing
  missing=$(tarvex_missing_packages)
  [ -z "$missing" ] && return 0
  echo "Installing missing packages:" $missing
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "Not running as root and sudo is not available; install as root:" $missing >&2
      exit 1
    fi
    sudo=(sudo)
  fi
  export DEBIAN_FRONTEND=noninteractive
  # Refresh the package lists only when an install fails on stale ones.
  # shellcheck disable=SC2086
  if ! "${sudo[@]}" apt-get install -y --no-install-recommends $missing; then
    "${sudo[@]}" apt-get update
    # shellcheck disable=SC2086
    "${sudo[@]}" apt-get install -y --no-install-recommends $missing
  fi
}
