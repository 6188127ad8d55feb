#!/bin/sh
# Builds the bitmap loader fuzz target with clang's libFuzzer and runs it.
#
#   fuzz/fuzz.sh OUT_DIR SECONDS [more libFuzzer options]
#
# OUT_DIR receives the binary, the growing corpus (OUT_DIR/corpus) and any
# crash or leak reproducer. The BMP suite, when present beside the project,
# seeds the run (read only). Exits non-zero when the fuzzer finds a crash, a
# leak, a timeout or an allocation above the malloc limit.
set -eu

if [ $# -lt 2 ]; then
    echo "usage: $0 OUT_DIR SECONDS [libFuzzer options]" >&2
    exit 2
fi
out=$1
seconds=$2
shift 2

root=$(cd "$(dirname "$0")/.." && pwd)
clang=${CLANGXX:-clang++-14}
if ! command -v "$clang" >/dev/null 2>&1; then
    echo "fuzz.sh: $clang not found (Debian package clang-14)" >&2
    exit 2
fi
mkdir -p "$out/corpus"

# Rebuild when any source is newer than the binary.
binary=$out/bitmap_fuzzer
sources="$root/fuzz/bitmap_fuzzer.cpp $root/platform/bitmap_decode.cpp $root/platform/bitmap_header.cpp
         $root/platform/bitmap_image.cpp $root/platform/bitmap_bitfields.cpp"
stale=no
[ -x "$binary" ] || stale=yes
for source in $sources "$root"/platform/bitmap_*.h "$root/platform/glaux.h"; do
    [ "$source" -nt "$binary" ] && stale=yes
done
if [ $stale = yes ]; then
    echo "fuzz.sh: building $binary"
    # shellcheck disable=SC2086
    "$clang" -std=c++17 -g -O1 -Wall -Wextra -fsanitize=fuzzer,address,undefined \
        -fno-sanitize-recover=undefined -I"$root" $(pkg-config --cflags sdl2) \
        $sources $(pkg-config --libs sdl2) -o "$binary"
fi

seeds=
suite=$root/../shared/corpus/bmp
if [ -d "$suite/g" ]; then
    seeds="$suite/g $suite/b"
else
    echo "fuzz.sh: BMP suite not found at $suite; starting from an empty corpus"
fi

# A picture within the limits takes at most 64 Mi px: 256 MiB for SDL's
# 32-bit surface, 192 MiB for the RGB copy. Anything larger is a fault.
# shellcheck disable=SC2086
exec "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=320 \
    -artifact_prefix="$out/" -print_final_stats=1 "$@" "$out/corpus" $seeds
