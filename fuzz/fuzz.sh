#!/bin/sh
# Builds one fuzz target with clang's libFuzzer and runs it.
#
#   fuzz/fuzz.sh TARGET OUT_DIR SECONDS [more libFuzzer options]
#
# TARGET is "bitmap" (the bitmap decoder behind auxDIBImageLoadA) or "song"
# (SoundLoadSong, the song loader behind FMUSIC_LoadSong). OUT_DIR receives
# the binary, the growing corpus (OUT_DIR/corpus) and any crash or leak
# reproducer. The matching files of the shared test corpus, when present
# beside the project, seed the run (read only). Exits non-zero when the
# fuzzer finds a crash, a leak, a timeout or an allocation above the malloc
# limit.
set -eu

# The loaders use no GL: no leak suppressions and no preloaded GL libraries
# (the sanitizer test preset sets both for the GL tests) apply here.
unset LD_PRELOAD LSAN_OPTIONS

if [ $# -lt 3 ]; then
    echo "usage: $0 bitmap|song OUT_DIR SECONDS [libFuzzer options]" >&2
    exit 2
fi
target=$1
out=$2
seconds=$3
shift 3

root=$(cd "$(dirname "$0")/.." && pwd)
suite=$root/../shared/corpus
case $target in
bitmap)
    sources="$root/fuzz/bitmap_fuzzer.cpp $root/platform/bitmap/decode.cpp $root/platform/bitmap/header.cpp
             $root/platform/bitmap/image.cpp $root/platform/bitmap/bitfields.cpp"
    headers="$root/platform/bitmap/*.h $root/platform/glaux.h"
    packages=sdl2
    seeds="$suite/bmp/g $suite/bmp/b"
    # A picture within the limits takes at most 64 Mi px: 256 MiB for SDL's
    # 32-bit surface, 192 MiB for the RGB copy. Anything larger is a fault.
    limits="-malloc_limit_mb=320"
    ;;
song)
    sources="$root/fuzz/song_fuzzer.cpp $root/platform/sound/song.cpp $root/platform/sound/xm_check.cpp
             $root/platform/sound/clock.cpp $root/platform/file/posix/read_file.cpp"
    headers="$root/platform/sound/song.h $root/platform/sound/xm_check.h $root/platform/sound/clock.h
             $root/platform/file/read_file.h $root/platform/fmod.h"
    packages=libopenmpt
    # The small songs only: the long ones would make every input slow.
    seeds="$suite/xm/features $suite/xm/malformed"
    # Inputs up to 64 KiB: room for several patterns and samples. libopenmpt
    # keeps a song's samples in memory, a few times the file size at most.
    limits="-max_len=65536 -malloc_limit_mb=512"
    ;;
*)
    echo "fuzz.sh: unknown target '$target' (bitmap or song)" >&2
    exit 2
    ;;
esac

clang=${CLANGXX:-clang++-14}
if ! command -v "$clang" >/dev/null 2>&1; then
    echo "fuzz.sh: $clang not found (Debian package clang-14)" >&2
    exit 2
fi
mkdir -p "$out/corpus"

# Rebuild when any source is newer than the binary.
binary=$out/${target}_fuzzer
stale=no
[ -x "$binary" ] || stale=yes
# shellcheck disable=SC2086
for source in $sources $headers; do
    [ "$source" -nt "$binary" ] && stale=yes
done
if [ $stale = yes ]; then
    echo "fuzz.sh: building $binary"
    # shellcheck disable=SC2086
    "$clang" -std=c++17 -g -O1 -Wall -Wextra -fsanitize=fuzzer,address,undefined \
        -fno-sanitize-recover=undefined -I"$root" -I"$root/platform" $(pkg-config --cflags $packages) \
        $sources $(pkg-config --libs $packages) -o "$binary"
fi

present=
for dir in $seeds; do
    [ -d "$dir" ] && present="$present $dir"
done
[ -n "$present" ] || echo "fuzz.sh: no seed files found under $suite; starting from an empty corpus"

# shellcheck disable=SC2086
exec "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 $limits \
    -artifact_prefix="$out/" -print_final_stats=1 "$@" "$out/corpus" $present
