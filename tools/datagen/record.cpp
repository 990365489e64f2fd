/*
 * Packs positions into 32-byte records, unpacks them, and moves them to and from files.
 * make_record and read_record must walk the squares in the same order, since a piece's square is
 * known only from its rank among the occupied ones. Writing goes through to_bytes; reading goes
 * through DataReader, which decodes with from_bytes and hands out only records that read_record
 * accepts.
 */
#include "record.h"

#include <bit>
#include <cstring>

#include "core/regular_file.h"

namespace {

// The 32 bytes of a record in file order, whatever the host's byte order.
void to_bytes(const DataRecord &r, uint8_t out[DATA_RECORD_BYTES]) {
  for (int i = 0; i < 8; i++) out[i] = uint8_t(r.occupancy >> (8 * i));
  std::memcpy(out + 8, r.pieces, 16);
  // The unsigned copy keeps the two's complement bits: -2 becomes 0xFFFE, stored as FE, then FF.
  const uint16_t score = uint16_t(r.score);
  out[24] = uint8_t(score);
  out[25] = uint8_t(score >> 8);
  out[26] = uint8_t(r.result);
  out[27] = r.flags;
  out[28] = uint8_t(r.ply);
  out[29] = uint8_t(r.ply >> 8);
  out[30] = r.rule50;
  out[31] = r.zero;
}

DataRecord from_bytes(const uint8_t in[DATA_RECORD_BYTES]) {
  DataRecord r;
  for (int i = 0; i < 8; i++) r.occupancy |= uint64_t(in[i]) << (8 * i);
  std::memcpy(r.pieces, in + 8, 16);
  // Narrowing to 16 bits before the signed cast brings the sign back: FE, FF gives 65534, then -2.
  r.score = int16_t(uint16_t(in[24] | in[25] << 8));
  r.result = int8_t(in[26]);
  r.flags = in[27];
  r.ply = uint16_t(in[28] | in[29] << 8);
  r.rule50 = in[30];
  r.zero = in[31];
  return r;
}

}  // namespace

DataRecord make_record(const Board *b, int score, int result, int ply) {
  DataRecord r;
  int n = 0;
  for (int s = 0; s < 64; s++) {
    const int kind = b->piece_on[s];
    if (kind == NO_PIECE) continue;
    const int colour = (b->all_bb[BLACK] >> s) & 1;
    r.occupancy |= uint64_t(1) << s;
    // Piece n goes to byte n / 2, in the low half for even n. A black king as third piece (n = 2)
    // puts 1 * 8 + 5 = 13 in the low half of byte 1. The array has room for 32 pieces, so the
    // board must not hold more.
    r.pieces[n / 2] |= uint8_t((colour * 8 + kind) << (4 * (n % 2)));
    n++;
  }
  r.score = int16_t(score);
  r.result = int8_t(result);
  r.flags = b->turn == BLACK ? 1 : 0;
  r.ply = uint16_t(ply);
  r.rule50 = uint8_t(b->st->rule50 > 255 ? 255 : b->st->rule50);
  return r;
}

bool read_record(const DataRecord &r, int piece_at[64], int *turn) {
  const int count = std::popcount(r.occupancy);
  // The count is tested before the loop, as a 33rd piece would index past the 16 bytes.
  if (count > 32 || (r.flags & ~1) || r.zero || r.result < -1 || r.result > 1) return false;
  int kings[2] = {0, 0}, n = 0;
  for (int s = 0; s < 64; s++) {
    piece_at[s] = -1;
    if (!((r.occupancy >> s) & 1)) continue;
    const int code = (r.pieces[n / 2] >> (4 * (n % 2))) & 15;
    n++;
    // The low three bits are the kind and bit 3 the colour, so codes 6, 7, 14 and 15 are refused.
    if ((code & 7) > KING) return false;
    if ((code & 7) == KING) kings[code >> 3]++;
    piece_at[s] = code;
  }
  // The halves after the last piece are 0.
  for (; n < 32; n++)
    if ((r.pieces[n / 2] >> (4 * (n % 2))) & 15) return false;
  *turn = r.flags & 1;
  // The outputs are already filled here even when the king count fails, so they count only on
  // true.
  return kings[0] == 1 && kings[1] == 1;
}

std::string record_fen(const DataRecord &r) {
  int piece_at[64], turn;
  if (!read_record(r, piece_at, &turn)) return "";
  std::string fen;
  // A FEN starts at rank 8 while square numbers start at a1, so ranks run downwards.
  for (int rank = 7; rank >= 0; rank--) {
    int empty = 0;
    for (int file = 0; file < 8; file++) {
      const int code = piece_at[8 * rank + file];
      if (code < 0) {
        empty++;
        continue;
      }
      // A run of empty squares is written before the piece that ends it: a lone white pawn on the
      // d-file gives "3P4".
      if (empty) fen += char('0' + empty);
      empty = 0;
      const char c = "pnbrqk"[code & 7];
      fen += code >> 3 ? c : char(c - 'a' + 'A');
    }
    if (empty) fen += char('0' + empty);
    if (rank) fen += '/';
  }
  // Plies 0 and 1 are move 1, ply 2 is move 2.
  return fen + (turn ? " b - - " : " w - - ") + std::to_string(r.rule50) + " " +
         std::to_string(r.ply / 2 + 1);
}

bool write_records(FILE *f, const std::vector<DataRecord> &records) {
  if (records.empty()) return true;  // no bytes: fwrite must not be handed a null buffer
  std::vector<uint8_t> bytes(records.size() * DATA_RECORD_BYTES);
  for (size_t i = 0; i < records.size(); i++) to_bytes(records[i], &bytes[i * DATA_RECORD_BYTES]);
  return fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
}

DataReader::~DataReader() {
  if (f_) fclose(f_);
}

bool DataReader::start(const std::string &path, std::string *error) {
  if (f_) fclose(f_);
  path_ = path;
  bytes_ = read_ = 0;
  FileFault fault;
  f_ = fopen_regular_file(path.c_str(), &fault, &bytes_);
  if (!f_) {
    *error = std::string(fault == FileFault::NotRegular ? "not a regular file" : "cannot read") +
             " \"" + path + "\"";
    return false;
  }
  return true;
}

bool DataReader::seek(uint64_t i) {
  // Seeking to records() itself is allowed and leaves next() at the end of the file.
  if (!f_ || i > records() || fseeko(f_, off_t(i * DATA_RECORD_BYTES), SEEK_SET) != 0) return false;
  // next() names a bad record by this number, so it has to follow the seek.
  read_ = i;
  return true;
}

bool DataReader::next(size_t n, std::vector<DataRecord> *out, std::string *error) {
  out->clear();
  if (!f_) return true;
  std::vector<uint8_t> bytes(n * DATA_RECORD_BYTES);
  const size_t got = n ? fread(bytes.data(), 1, bytes.size(), f_) : 0;
  // The read counts single bytes, so a cut-off record shows as a remainder: 70 bytes leave 6. The
  // whole records before it in the block are not returned either.
  if (got % DATA_RECORD_BYTES) {
    *error = "not a whole number of records \"" + path_ + "\"";
    return false;
  }
  for (size_t i = 0; i < got; i += DATA_RECORD_BYTES) {
    const DataRecord r = from_bytes(&bytes[i]);
    int piece_at[64], turn;
    if (!read_record(r, piece_at, &turn)) {
      *error = "bad record " + std::to_string(read_) + " \"" + path_ + "\"";
      // Good records decoded earlier in this block are dropped too.
      out->clear();
      return false;
    }
    out->push_back(r);
    read_++;
  }
  return true;
}

// Appends to what *out already holds, in blocks of 65536 records (2 MiB). Only an empty block ends
// the loop, so a short last block is followed by one more read. After a failure the blocks read
// before it stay in *out.
bool read_data_file(const std::string &path, std::vector<DataRecord> *out, std::string *error) {
  DataReader reader;
  if (!reader.start(path, error)) return false;
  std::vector<DataRecord> block;
  do {
    if (!reader.next(65536, &block, error)) return false;
    out->insert(out->end(), block.begin(), block.end());
  } while (!block.empty());
  return true;
}
