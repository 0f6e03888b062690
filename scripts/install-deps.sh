#!/usr/bin/env bash
# Installs the Debian packages a make target needs, only those missing.
# usage: install-deps.sh GROUP...   (groups: build window win32 package sanitize bench)
set -euo pipefail

# The major version of clang, installing Debian's default clang first when
# there is none, so its own runtime package can be named.
clang_major() {
    if ! command -v clang >/dev/null; then
        install clang >&2
    fi
    clang -dumpversion | cut -d. -f1
}

packages_for() {
    case "$1" in
        build)    echo "cmake ninja-build g++ make googletest libgtest-dev libgmock-dev nlohmann-json3-dev gzip python3 time binutils srecord" ;;
        window)   echo "qt6-base-dev libgl-dev libxcb1-dev fonts-wqy-microhei xvfb xauth x11-utils imagemagick openbox xdotool wmctrl desktop-file-utils shared-mime-info librsvg2-bin" ;;
        win32)    echo "g++-mingw-w64-i686 binutils-mingw-w64-i686 googletest wine wine32:i386 xvfb fonts-wine fonts-wqy-microhei imagemagick librsvg2-bin icoutils openbox xdotool wmctrl x11-utils tmux" ;;
        # The sanitizers' runtime matches the clang installed (Debian's default one).
        sanitize) echo "clang llvm libclang-rt-$(clang_major)-dev" ;;
        package)  echo "dpkg-dev lintian man-db mandoc appstream desktop-file-utils file binutils python3" ;;
        bench)    echo "libbenchmark-dev hyperfine valgrind srecord binutils time" ;;
        *) echo "install-deps.sh: unknown group $1" >&2; exit 2 ;;
    esac
}

# Installs whichever of the packages are missing (apt-get as root, sudo otherwise).
install() {
    local missing=() package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    for package in "${missing[@]}"; do
        if [[ "$package" == *:i386 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
            "${as_root[@]}" dpkg --add-architecture i386
        fi
    done
    echo "Installing: ${missing[*]}"
    "${as_root[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

wanted=()
for group in "$@"; do
    for package in $(packages_for "$group"); do wanted+=("$package"); done
done
install "${wanted[@]}"
