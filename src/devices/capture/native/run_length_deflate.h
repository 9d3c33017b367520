// A fast zlib stream for PNG image data: literals and runs of the previous byte, in one
// block with Huffman codes made for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Appends to out the zlib stream (RFC 1950) of the size bytes at data: one dynamic
// Huffman block (RFC 1951) of literals and matches at distance 1, found by scanning
// for repeats of the byte before. After a PNG filter, a run of equal pixels (or of a
// row's pixels equal to those above) is a run of zero bytes, so this finds most of
// what a general matcher would, several times faster.
void deflateRuns(const std::uint8_t* data, std::size_t size, std::vector<std::uint8_t>& out);

// Code lengths of at most maxBits for the symbols' frequencies (0 for a symbol that does
// not occur), making a complete prefix code when two symbols or more occur and a
// single 1-bit code when one does.
void limitedHuffmanLengths(const std::uint32_t* frequencies, int symbols, int maxBits,
                           std::uint8_t* lengths);
