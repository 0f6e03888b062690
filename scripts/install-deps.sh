#!/usr/bin/env bash
# Installs the Debian packages a make target needs, only those missing.
# usage: install-deps.sh GROUP...   (groups: build window win32 package sanitize bench)
set -euo pipefail

packages_for() {
    case "$1" in
        build)    echo "cmake ninja-build g++ make googletest libgtest-dev libgmock-dev nlohmann-json3-dev go-md2man gzip" ;;
        window)   echo "qt6-base-dev libgl-dev libxcb1-dev fonts-wqy-microhei xvfb xauth x11-utils imagemagick openbox xdotool desktop-file-utils shared-mime-info librsvg2-bin" ;;
        win32)    echo "g++-mingw-w64-i686 binutils-mingw-w64-i686 googletest wine wine32:i386 xvfb fonts-wine fonts-wqy-microhei imagemagick librsvg2-bin icoutils" ;;
        sanitize) echo "clang libclang-rt-14-dev llvm" ;;
        package)  echo "dpkg-dev lintian man-db file binutils" ;;
        bench)    echo "libbenchmark-dev hyperfine valgrind srecord binutils time" ;;
        *) echo "install-deps.sh: unknown group $1" >&2; exit 2 ;;
    esac
}

wanted=()
for group in "$@"; do
    for package in $(packages_for "$group"); do wanted+=("$package"); done
done

missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then as_root=(); else as_root=(sudo); fi
for package in "${missing[@]}"; do
    if [[ "$package" == *:i386 ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
        "${as_root[@]}" dpkg --add-architecture i386
    fi
done
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
