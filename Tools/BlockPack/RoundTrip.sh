#!/bin/sh
# Packs files with BlockPack and unpacks them again; the bytes must come back.
# Usage: RoundTrip.sh BLOCKPACK WORKFOLDER
set -eu
tool=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
seq 1 200000 > "$work/text"
head -c 300001 /dev/urandom > "$work/noise"
: > "$work/empty-source"
for name in text noise; do
    "$tool" pack "$work/$name" "$work/$name.blok"
    "$tool" unpack "$work/$name.blok" "$work/$name.out"
    cmp "$work/$name" "$work/$name.out"
done
# The packed text is smaller than the text; a plain file unpacks to itself.
test "$(stat -c %s "$work/text.blok")" -lt "$(stat -c %s "$work/text")"
"$tool" unpack "$work/text" "$work/text.plain"
cmp "$work/text" "$work/text.plain"
# Failures answer a non-zero exit status and leave no output behind.
if "$tool" unpack "$work/missing" "$work/missing.out" 2>/dev/null; then exit 1; fi
test ! -e "$work/missing.out"
if "$tool" frob a b 2>/dev/null; then exit 1; fi
rm -rf "$work"
echo "round trip ok"
