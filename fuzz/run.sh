#!/bin/sh
# Runs one built fuzz target (the "fuzz" preset builds them).
#
#   fuzz/run.sh FUZZER OUT_DIR SECONDS [more libFuzzer options]
#
# FUZZER is build-fuzz/fuzz/bitmap_fuzzer (the bitmap decoder behind
# auxDIBImageLoadA), build-fuzz/fuzz/builtin_bitmap_fuzzer (the same over
# the built-in reader) or build-fuzz/fuzz/song_fuzzer (SoundLoadSong, the song
# loader behind FMUSIC_LoadSong). OUT_DIR receives the growing corpus
# (OUT_DIR/corpus) and any crash or leak reproducer. The matching files of
# the shared test corpus, when present beside the project, seed the run
# (read only). Exits non-zero when the fuzzer finds a crash, a leak, a
# timeout or an allocation above the malloc limit.
set -eu

# The loaders use no GL: no leak suppressions and no preloaded GL libraries
# (the sanitizer test preset sets both for the GL tests) apply here.
unset LD_PRELOAD LSAN_OPTIONS

if [ $# -lt 3 ]; then
    echo "usage: $0 FUZZER OUT_DIR SECONDS [libFuzzer options]" >&2
    exit 2
fi
binary=$1
out=$2
seconds=$3
shift 3

root=$(cd "$(dirname "$0")/.." && pwd)
suite=$root/../shared/corpus
case $(basename "$binary") in
bitmap_fuzzer | builtin_bitmap_fuzzer)
    seeds="$suite/bmp/g $suite/bmp/b"
    # A picture within the limits takes at most 64 Mi px: 256 MiB for SDL's
    # 32-bit surface, 192 MiB for the RGB copy. Anything larger is a fault.
    limits="-malloc_limit_mb=320"
    ;;
song_fuzzer)
    # The small songs only: the long ones would make every input slow.
    seeds="$suite/xm/features $suite/xm/malformed"
    # Inputs up to 64 KiB: room for several patterns and samples. libopenmpt
    # keeps a song's samples in memory, a few times the file size at most.
    limits="-max_len=65536 -malloc_limit_mb=512"
    ;;
*)
    echo "run.sh: unknown fuzzer '$binary' (bitmap_fuzzer, builtin_bitmap_fuzzer or song_fuzzer)" >&2
    exit 2
    ;;
esac
if [ ! -x "$binary" ]; then
    echo "run.sh: $binary is not built (cmake --preset fuzz && cmake --build --preset fuzz)" >&2
    exit 2
fi
mkdir -p "$out/corpus"

present=
for dir in $seeds; do
    [ -d "$dir" ] && present="$present $dir"
done
[ -n "$present" ] || echo "run.sh: no seed files found under $suite; starting from an empty corpus"

# shellcheck disable=SC2086
exec "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 $limits \
    -artifact_prefix="$out/" -print_final_stats=1 "$@" "$out/corpus" $present
