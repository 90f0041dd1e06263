# shellcheck shell=bash
# Shared by the scripts: the one list of Debian packages the project needs, in
# two parts, and an installer that asks apt only for what is missing. Source it,
# then call tavrel_install_deps run (building and running) or tavrel_install_deps
# test (that and everything the tests, benchmarks and fuzzers need).

# Building and running: compilers, CMake, Ninja, Qt 6 with its Chinese
# translation, libical (the iCalendar export), liblunar-date (the tables of the
# Chinese lunar calendar), fontconfig (the program asks it for Simplified Chinese faces), the
# Chinese fonts, a virtual X desktop with a tray for a machine without one
# (Xvfb, icewm, xdpyinfo), and xdg-open with gio for opening documents by type.
TAVREL_RUN_PACKAGES=(
    build-essential cmake ninja-build
    qt6-base-dev qt6-base-dev-tools libgl-dev libxcb1-dev libfontconfig-dev libical-dev liblunar-date-dev
    qt6-translations-l10n fonts-noto-cjk
    xvfb icewm x11-utils
    xdg-utils libglib2.0-bin
)
# Testing on top of that: Google Benchmark, clang with its runtime for the
# fuzzers, window tools and a clipboard reader for the end-to-end tests, a
# private D-Bus session bus for the notification test, the desktop-entry
# checker and file(1) for the install test, ImageMagick and gdk-pixbuf as other
# readers of the bitmaps, the accessibility bus and its Python reader for the
# screen-reader test, PyEphem for the test that runs the solar-term table's
# generator again (tools/solarterms/generate.py).
TAVREL_TEST_PACKAGES=(
    libbenchmark-dev
    clang-14 libclang-rt-14-dev
    xdotool xclip
    dbus-daemon desktop-file-utils file
    imagemagick libgdk-pixbuf-2.0-dev
    at-spi2-core python3-pyatspi
    python3-ephem
)

# Only for the benchmark scripts under bench/ (scripts/run and scripts/test do
# not install them): remind and hyperfine to time remind beside the start-up
# load, python3 to read their figures, faketime to start the program at a fixed
# date, procps for its memory.
TAVREL_BENCH_PACKAGES=(
    remind hyperfine python3 faketime procps
)

# How scripts/run configures its build: without the benchmarks and fuzzers,
# whose libraries only the test list installs.
# shellcheck disable=SC2034 # used by scripts/run and the run setup check
TAVREL_RUN_CMAKE_FLAGS=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREL_BENCH=OFF -DTAVREL_FUZZ=OFF)

# The project's root folder (the parent of scripts/).
export TAVREL_ROOT
TAVREL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# The packages of a part: "run", "test" (which includes "run") or "bench"
# (which includes both).
tavrel_packages() {
    case ${1:-test} in
    run) printf '%s\n' "${TAVREL_RUN_PACKAGES[@]}" ;;
    test) printf '%s\n' "${TAVREL_RUN_PACKAGES[@]}" "${TAVREL_TEST_PACKAGES[@]}" ;;
    bench) printf '%s\n' "${TAVREL_RUN_PACKAGES[@]}" "${TAVREL_TEST_PACKAGES[@]}" "${TAVREL_BENCH_PACKAGES[@]}" ;;
    *)
        echo "tavrel_packages: unknown part '$1' (run, test or bench)" >&2
        return 1
        ;;
    esac
}

tavrel_missing_packages() {
    local pkg packages
    mapfile -t packages < <(tavrel_packages "$1")
    for pkg in "${packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            echo "$pkg"
        fi
    done
}

# tavrel_install_deps run|test|bench
tavrel_install_deps() {
    local part=${1:-test}
    tavrel_packages "$part" >/dev/null || return 1
    if ! command -v dpkg-query >/dev/null 2>&1; then
        echo "Not a Debian system: make sure these are installed: $(tavrel_packages "$part" | tr '\n' ' ')" >&2
        return 0
    fi
    local missing
    mapfile -t missing < <(tavrel_missing_packages "$part")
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
