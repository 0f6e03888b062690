#!/usr/bin/env bash
# The concurrent conversions of cli_driver's spellings case need one file
# under four names: the folder, a second drive letter for it and a linked
# folder, made here on the Unix side of the Wine prefix.
# usage: cli_spellings_test.sh WINE CLI_DRIVER TARVOSS_CLI_EXE WORK_FOLDER
set -uo pipefail
wine=$1 driver=$2 cli=$3 work=$4
[ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX/dosdevices" ] || { echo "no Wine prefix to add a drive to: skipped"; exit 77; }
rm -rf "$work" && mkdir -p "$work/spellings" && ln -s spellings "$work/linked"
drive=$WINEPREFIX/dosdevices/y:
[ -e "$drive" ] || [ -L "$drive" ] && { echo "drive Y: is taken in this prefix: skipped"; exit 77; }
ln -s "$work/spellings" "$drive"
trap 'rm -f "$drive"' EXIT
"$wine" "$driver" spellings "Z:$cli" "Z:$work"
