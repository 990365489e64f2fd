// The training record: one quiet position of a self-play game with its
// search score and the game's result, in 32 bytes. A data file is records
// back to back and nothing else, so shards concatenate (docs/training.md).
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "board/board.h"

// Layout, little-endian, 32 bytes:
//   0  u64     occupancy: bit s set when square s (a1 = 0 ... h8 = 63) holds a piece
//   8  u8[16]  the pieces of the occupied squares in increasing square order,
//              4 bits each, the first in the low half of byte 8:
//              colour * 8 + kind (pawn 0 ... king 5); unused halves 0
//   24 i16     score in centipawns, for the side to move
//   26 i8      result for the side to move: 1 won, 0 drawn, -1 lost
//   27 u8      flags: bit 0 set when Black is to move; other bits 0
//   28 u16     ply: plies played since the game's start position
//   30 u8      fifty-move count (plies since the last capture or pawn move)
//   31 u8      0
struct DataRecord {
  uint64_t occupancy = 0;
  uint8_t pieces[16] = {};
  int16_t score = 0;
  int8_t result = 0;
  uint8_t flags = 0;
  uint16_t ply = 0;
  uint8_t rule50 = 0;
  uint8_t zero = 0;
};
static_assert(sizeof(DataRecord) == 32);

constexpr int DATA_RECORD_BYTES = 32;

// The record of b's placement and side to move, with the rest set as given.
DataRecord make_record(const Board *b, int score, int result, int ply);
// The piece (colour * 8 + kind) on each of the record's occupied squares,
// in square order, and the record's side to move; false for a record no
// position gives (a bad piece code, more than 32 pieces, not one king a
// side, set bits that must be 0).
bool read_record(const DataRecord &r, int piece_at[64], int *turn);
// The record's position as a FEN ("-" for castling and en passant, which
// records do not keep), or "" for a bad record.
std::string record_fen(const DataRecord &r);

// Writes the records to f as bytes of the layout above (nothing for none);
// false on a write error.
bool write_records(FILE *f, const std::vector<DataRecord> &records);

// Reads a data file's records in order, a block at a time, so that a reader
// need not hold a whole file. Only a regular file is read: a FIFO or a
// device could block or never end.
class DataReader {
 public:
  DataReader() = default;
  DataReader(const DataReader &) = delete;
  DataReader &operator=(const DataReader &) = delete;
  ~DataReader();
  // False, with a message in *error, when path cannot be read or is no
  // regular file.
  bool start(const std::string &path, std::string *error);
  // The next records, at most n, into *out (emptied first): none at the end
  // of the file. False, with a message in *error, at a bad record or a
  // partial one at the end.
  bool next(size_t n, std::vector<DataRecord> *out, std::string *error);
  // Goes to record i, the next one next() reads; false beyond the whole
  // records or on a seek error.
  bool seek(uint64_t i);
  // Whole records in the file when it was opened.
  uint64_t records() const { return bytes_ / DATA_RECORD_BYTES; }

 private:
  FILE *f_ = nullptr;
  std::string path_;
  uint64_t bytes_ = 0, read_ = 0;
};

// Reads every record of the file at path into *out; false, with a message
// in *error, when it cannot be read, is no regular file, its size is not a
// whole number of records, or a record is bad.
bool read_data_file(const std::string &path, std::vector<DataRecord> *out, std::string *error);
