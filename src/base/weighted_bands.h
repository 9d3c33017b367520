// Rows split into bands of about equal weight, for spreading a page's work over threads.
#pragma once

#include <cstdint>

// Splits rows 0 .. rows - 1 into parts bands in order, each of about a parts-th of the
// total weight (rowWeight[r] that of row r; a row is never split): band k holds rows
// [tops[k], tops[k + 1]), tops[0] = 0 and tops[parts] = rows, and a band may be empty.
// With no weight at all the rows are split evenly.
void splitRowsByWeight(const std::uint32_t* rowWeight, int rows, int parts, int* tops);
