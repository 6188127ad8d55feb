// XM structure check for the sound library stand-in (platform/ only).
//
// libopenmpt loads an XM file that was cut short without complaint and
// fills whatever is missing with silence. The old library refused such a
// file with "Error loading file", so before a song is handed to libopenmpt
// its declared pattern, instrument and sample sizes are checked against
// the bytes that are really there.
#pragma once

#include <cstddef>
#include <cstdint>

// True when the data starts with the XM signature "Extended Module:".
bool XmHasSignature(const std::uint8_t* data, std::size_t size);

// For an XM file: true when every pattern, instrument header, sample header
// and sample data block that the file declares lies inside `size` bytes.
// Files of a layout older than version 0x0104 are not checked (true).
bool XmDeclaredSizesFit(const std::uint8_t* data, std::size_t size);
