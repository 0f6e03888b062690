#!/usr/bin/env bash
# Reads the built Windows files back: Plemondra.dll's export table and
# imports, Tarvoss.exe's imports, version resource, icon and manifest.
# usage: check_binaries.sh OBJDUMP WINDRES Plemondra.dll [Tarvoss.exe]
set -euo pipefail
objdump=$1 windres=$2 dll=$3 exe=${4:-}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# --- Plemondra.dll exports -------------------------------------------------
headers=$("$objdump" -p "$dll")
base=$(sed -n 's/^Ordinal Base[[:space:]]*\([0-9]*\)$/\1/p' <<<"$headers")
[ "$base" = 1 ] || fail "ordinal base is '$base'"
grep -Eq '^Name[[:space:]]+[0-9a-f]+ Plemondra\.dll$' <<<"$headers" || fail "library name is not Plemondra.dll"

# "ordinal name" lines, and "ordinal rva" lines.
named=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/s/^[[:space:]]*\[ *\([0-9]*\)\] \(.*\)$/\1 \2/p' <<<"$headers" |
    awk -v base="$base" '{print $1 + base, $2}')
rvas=$(sed -n 's/^[[:space:]]*\[ *[0-9]*\] +base\[ *\([0-9]*\)\] \([0-9a-f]*\) Export RVA$/\1 \2/p' <<<"$headers")

expected="BYTEAnd BYTENot BYTEOr BYTEShiftLeft BYTEShiftRight BYTEXor Byte_To_Int16 HWORDAnd HWORDNot HWORDOr HWORDShiftLeft HWORDShiftRight HWORDXor Int16_To_Byte WORDAnd WORDNot WORDOr WORDShiftLeft WORDShiftRight WORDXor"
sorted=$(tr ' ' '\n' <<<"$expected" | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
[ "$sorted" = "$expected" ] || fail "the expected list is not in character-code order"
want=$(tr ' ' '\n' <<<"$expected" | awk '{print NR, $1}')
[ "$named" = "$want" ] || fail "export names and ordinals differ:"$'\n'"$named"
[ "$(wc -l <<<"$rvas")" = 20 ] || fail "the address table has $(wc -l <<<"$rvas") entries, not 20"

rva_of() { awk -v n="$1" '$2 == n {print $1}' <<<"$named" | while read -r ordinal; do awk -v o="$ordinal" '$1 == o {print $2}' <<<"$rvas"; done; }
for pair in HWORDAnd:WORDAnd HWORDOr:WORDOr HWORDNot:WORDNot HWORDXor:WORDXor Byte_To_Int16:Int16_To_Byte; do
    first=$(rva_of "${pair%%:*}") second=$(rva_of "${pair##*:}")
    [ -n "$first" ] && [ "$first" = "$second" ] || fail "$pair: $first and $second"
done
distinct=$(awk '{print $2}' <<<"$rvas" | sort -u | wc -l)
[ "$distinct" = 15 ] || fail "$distinct entry points, not 15"
if grep -q '@' <<<"$named"; then fail "decorated names exported"; fi
imports=$(sed -n 's/^[[:space:]]*DLL Name: //p' <<<"$headers")
[ -z "$imports" ] || fail "Plemondra.dll imports: $imports"

# --- Tarvoss.exe ------------------------------------------------------------
if [ -n "$exe" ]; then
    # Windows' own libraries only: no MinGW runtime beside the program.
    while read -r name; do
        case "${name,,}" in
            kernel32.dll|user32.dll|gdi32.dll|comctl32.dll|comdlg32.dll|msvcrt.dll|advapi32.dll|shell32.dll|ole32.dll|uxtheme.dll) ;;
            *) fail "Tarvoss.exe imports $name" ;;
        esac
    done < <("$objdump" -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')

    rc=$("$windres" -i "$exe" -O rc)
    # windres prints numbers its own way: "1, 0, 0, 0", "0x804".
    for pattern in '^LANGUAGE 4, 2$' '^ FILEVERSION 1, ?0, ?0, ?0$' '^ +BLOCK "080404B0"$' \
                   '^ +VALUE "FileVersion", "1\.00"$' '^ +VALUE "Translation", 0x0?804, 1200$' '^1 24 ' \
                   '^1 14 '; do
        grep -Eq -- "$pattern" <<<"$rc" || fail "resources lack: $pattern"
    done
    # The icon Explorer shows (the lowest group id) holds 16, 24, 32, 48 and 256 px.
    [ "$(grep -c '^[0-9]* 3 ' <<<"$rc")" = 5 ] || fail "the icon does not hold five sizes"
    # The manifest as embedded (windres doubles its quotes). Wine calls every
    # window per-monitor aware, so only the file itself can show this.
    for pattern in 'name=""Microsoft\.Windows\.Common-Controls"" version=""6\.0\.0\.0""' \
                   '>true/pm</dpiAware>' '>PerMonitorV2, PerMonitor</dpiAwareness>' '>true</longPathAware>'; do
        grep -Eq -- "$pattern" <<<"$rc" || fail "manifest lacks: $pattern"
    done
fi

if [ "$failures" -ne 0 ]; then exit 1; fi
echo "Plemondra.dll: twenty exports, ordinals 1-20, fifteen entry points, no imports${exe:+; Tarvoss.exe: system imports only, version 1.00, language 0x0804, an icon of five sizes, per-monitor DPI manifest}"
