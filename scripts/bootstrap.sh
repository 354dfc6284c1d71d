#!/usr/bin/env bash
# Installs what the project needs and is missing: Debian packages, then npm packages.
# Quick when everything is present: each package is checked with dpkg before apt is called.
set -euo pipefail
cd "$(dirname "$0")/.."

debian_packages=(
  # building the desktop program
  g++ cmake make pkg-config libgtk-4-dev libwebkitgtk-6.0-dev libjson-glib-dev libbrotli-dev brotli
  # its tests: GoogleTest, X11 for the window checks, a display, a window manager and a compositor
  libgtest-dev libgmock-dev libx11-dev libxext-dev libxtst-dev xvfb xauth openbox xcompmgr x11-utils xdotool
  # the desktop notices test: a private session bus
  dbus-daemon
  # the package: icons drawn from the SVG, and the checks of its desktop entry and metadata
  librsvg2-bin desktop-file-utils appstream
  # run time: gsettings for the button layout, the desktop's link opener, screenshots
  libglib2.0-bin xdg-utils imagemagick
  # end-to-end tests of the web client
  chromium fonts-dejavu-core
)

missing=()
for pkg in "${debian_packages[@]}"; do
  if ! dpkg -s "$pkg" 2>/dev/null | grep -q '^Status: install ok installed'; then
    missing+=("$pkg")
  fi
done
if ((${#missing[@]})); then
  echo "bootstrap: installing Debian packages: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if ! command -v node >/dev/null; then
  echo "bootstrap: Node.js 20.19 or newer is needed and was not found" >&2
  exit 1
fi
node -e 'const [a,b]=process.versions.node.split(".").map(Number); process.exit(a>20||(a===20&&b>=19)?0:1)' || {
  echo "bootstrap: Node.js 20.19 or newer is needed; this is $(node --version)" >&2
  exit 1
}

# npm ci only when the lock file changed since the last install.
if [[ ! -f node_modules/.package-lock.json || package-lock.json -nt node_modules/.package-lock.json ]]; then
  echo "bootstrap: installing npm packages"
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund
  touch node_modules/.package-lock.json
fi
