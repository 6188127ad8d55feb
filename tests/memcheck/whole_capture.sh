#!/usr/bin/env bash
# Captures the whole demo, every frame from 0 to 125 000 ms with the song,
# and checks that every frame and the sound were written. Run by the
# sanitizer build, where the test preset supplies the sanitizer settings.
#
#   tests/memcheck/whole_capture.sh PLIX_CAPTURE SOURCE_DIR FPS
set -euo pipefail
capture=$1
source_dir=$2
fps=$3

out=$(mktemp -d "${TMPDIR:-/tmp}/plix-whole-capture-XXXXXX")
trap 'rm -rf "$out"' EXIT
cd "$source_dir"
start=$SECONDS
"$capture" --fps "$fps" "$out/frames"
expected=$((125000 * fps / 1000 + 1))
written=$(find "$out/frames" -name 'frame-*.png' | wc -l)
echo "whole capture: $written frames in $((SECONDS - start)) s"
if [ "$written" -ne "$expected" ] || [ ! -s "$out/frames/audio.wav" ]; then
  echo "whole_capture: expected $expected frames and audio.wav, got $written frames" >&2
  exit 1
fi
