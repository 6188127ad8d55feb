# shellcheck shell=bash
# How the cross builds of libopenmpt are configured, for every target alike
# (scripts/web/deps, scripts/windows/deps): a static library alone, without
# its player, examples, tests and documentation, and without every optional
# codec and output (zlib, mpg123, Ogg/Vorbis, FLAC, ...): the demo plays an
# XM song, which needs none of them.
# shellcheck disable=SC2034  # used by the scripts that source this
libopenmpt_configure_options=(
  --disable-shared --enable-static
  --disable-openmpt123 --disable-examples --disable-tests --disable-doxygen-doc
  --without-zlib --without-mpg123 --without-ogg --without-vorbis --without-vorbisfile
  --without-portaudio --without-portaudiocpp --without-pulseaudio --without-sndfile
  --without-flac
)
