# shellcheck shell=bash
# Shared by the scripts: the one list of Debian packages the project needs, and
# an installer that asks apt only for what is missing. Source it, then call
# tavrel_install_deps.

# Build: compilers, CMake, Ninja, Qt 6, Google Benchmark, clang for the fuzzers.
# Run and test: Chinese fonts, a virtual X desktop with a tray, window tools, a
# clipboard reader and gio (opening documents by type) for the output test, a
# private D-Bus session bus for the notification test, the desktop-entry checker
# for the install test, the accessibility bus and its Python reader for the
# screen-reader test.
TAVREL_APT_PACKAGES=(
    build-essential cmake ninja-build
    qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev
    libbenchmark-dev
    clang-14 libclang-rt-14-dev
    fonts-noto-cjk
    xvfb icewm xdotool x11-utils xclip
    xdg-utils libglib2.0-bin
    dbus-daemon desktop-file-utils file
    at-spi2-core python3-pyatspi
)

# The project's root folder (the parent of scripts/).
export TAVREL_ROOT
TAVREL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

tavrel_missing_packages() {
    local pkg
    for pkg in "${TAVREL_APT_PACKAGES[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            echo "$pkg"
        fi
    done
}

tavrel_install_deps() {
    if ! command -v dpkg-query >/dev/null 2>&1; then
        echo "Not a Debian system: make sure these are installed: ${TAVREL_APT_PACKAGES[*]}" >&2
        return 0
    fi
    local missing
    mapfile -t missing < <(tavrel_missing_packages)
    ((${#missing[@]} == 0)) && return 0

    local sudo=()
    if ((EUID != 0)); then
        if command -v sudo >/dev/null 2>&1; then
            sudo=(sudo)
        else
            echo "Missing packages (${missing[*]}) and neither root nor sudo to install them." >&2
            return 1
        fi
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
}

tavrel_jobs() { nproc 2>/dev/null || echo 2; }
