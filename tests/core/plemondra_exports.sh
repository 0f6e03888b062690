#!/usr/bin/env bash
# The library's dynamic symbol table holds exactly the twenty names, the
# five pairs at one address each.
set -euo pipefail
library=$1
expected="BYTEAnd BYTENot BYTEOr BYTEShiftLeft BYTEShiftRight BYTEXor Byte_To_Int16 HWORDAnd HWORDNot HWORDOr HWORDShiftLeft HWORDShiftRight HWORDXor Int16_To_Byte WORDAnd WORDNot WORDOr WORDShiftLeft WORDShiftRight WORDXor"
table=$(nm -D --defined-only "$library")
names=$(awk '{print $3}' <<<"$table" | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
[ "$names" = "$expected" ] || { echo "exported: $names"; exit 1; }
address() { awk -v n="$1" '$3 == n {print $1}' <<<"$table"; }
for pair in HWORDAnd:WORDAnd HWORDOr:WORDOr HWORDNot:WORDNot HWORDXor:WORDXor Byte_To_Int16:Int16_To_Byte; do
    [ "$(address "${pair%%:*}")" = "$(address "${pair##*:}")" ] || { echo "$pair differ"; exit 1; }
done
[ "$(address HWORDShiftLeft)" != "$(address WORDShiftLeft)" ] || { echo "shifts share"; exit 1; }
echo "twenty exports, five shared entry points"
