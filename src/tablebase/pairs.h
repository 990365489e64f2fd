// The compressed values of one part of a tablebase file (one side to move,
// one pawn file): the
// values are cut into blocks of symbols, each symbol standing for a run
// of values by a tree of symbol pairs, and the symbols written with a
// canonical prefix code. Set up once; reading it changes nothing, so any number of
// threads may decode at once.
#pragma once

#include <cstdint>
#include <vector>

// Layout, all pointers into the mapped file:
//   block_index  per 2^index_bits values, 6 bytes: the block holding the
//                middle value (32 bits) and that value's place in it (16 bits)
//   block_sizes   per block, 16 bits: its number of values less one
//   blocks       2^block_bits bytes each, the codes of the symbols, big-endian
//   first_symbol per code length from min_len, 16 bits: its first symbol
//   pattern      per symbol, 3 bytes: two 12-bit symbols it stands for, the
//                second 0xfff for a symbol that is a value (the first then)
//   run          per symbol, the number of values it stands for, less one
//                (at most 255: a byte keeps the probe's cache footprint small)
//   base         per code length from min_len, the least code of that
//                length, left-aligned in 64 bits
// A part whose every value is the same has constant >= 0 and nothing else.
struct TbPairs {
  int constant = -1;
  int block_bits = 0, index_bits = 0, min_len = 0, max_len = 0;
  uint32_t blocks = 0;       // blocks with data
  uint32_t size_entries = 0; // entries of block_sizes (may exceed blocks)
  uint32_t symbols = 0;
  uint64_t values = 0;        // indices the part has
  const uint8_t *block_index = nullptr, *block_sizes = nullptr, *blocks_data = nullptr;
  const uint8_t *first_symbol = nullptr, *pattern = nullptr;
  const uint8_t *file_end = nullptr;  // past the mapping: no read goes beyond it
  std::vector<uint8_t> run;
  std::vector<uint64_t> base;
};

// The byte sizes of the three parts that follow the headers in the file.
struct TbPairsSizes {
  uint64_t index = 0, sizes = 0, data = 0;
};

// Reads the header of a part's values at p for values indices (is_wdl: the
// constant of a constant WDL part is in the header; a DTZ part's is 0).
// Returns the byte after the header, or null when it is damaged or runs
// past end.
const uint8_t *setup_pairs(TbPairs *d, const uint8_t *p, const uint8_t *end, uint64_t values,
                           bool is_wdl, TbPairsSizes *sizes);

// The value at index idx: the low 8
// bits of the symbol's pattern for a WDL part (wide false), 12 bits for a
// DTZ part. -1 for damaged data or an index beyond the part.
int decode_value(const TbPairs &d, uint64_t idx, bool wide);
