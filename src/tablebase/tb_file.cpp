#include "tablebase/tb_file.h"

#include <cstring>

#include "core/io.h"

namespace {

constexpr uint8_t WdlMagic[4] = {0x71, 0xe8, 0x23, 0x5d};
constexpr uint8_t DtzMagic[4] = {0xd7, 0x66, 0x0c, 0xa5};

// The material of a list of file codes.
uint64_t codes_material(const uint8_t *codes, int n) {
  uint64_t m = 0;
  for (int i = 0; i < n; i++) m += material_bit(code_colour(codes[i]), code_kind(codes[i]));
  return m;
}

// Whether every code names a piece (kind 1..6, nothing above bit 3).
bool codes_ok(const uint8_t *codes, int n) {
  for (int i = 0; i < n; i++)
    if ((codes[i] & 7) == 0 || (codes[i] & 7) > 6) return false;
  return true;
}

// The piece codes of one header entry: low or high nibbles.
void read_codes(const uint8_t *p, int n, bool high, uint8_t *out) {
  for (int i = 0; i < n && i < TB_MAX_PIECES; i++) out[i] = high ? p[i] >> 4 : p[i] & 15;
}

// p moved up to the next multiple of to bytes from base; false, p kept, when
// that is past end (no pointer beyond the file is ever formed).
bool align(const uint8_t *base, const uint8_t *end, const uint8_t **p, int to) {
  size_t off = (size_t(*p - base) + to - 1) & ~size_t(to - 1);
  if (off > size_t(end - base)) return false;
  *p = base + off;
  return true;
}

// Whether the codes of a pawn file are the lead pawns, then the other
// colour's pawns, then pieces.
bool pawn_codes_ok(const TbFile *t, const uint8_t *codes) {
  int lead = codes[0];
  if (code_kind(lead) != PAWN) return false;
  for (int i = 0; i < t->pieces; i++) {
    bool is_lead = codes[i] == lead;
    bool is_other = code_kind(codes[i]) == PAWN && !is_lead;
    if ((i < t->lead_pawns) != is_lead) return false;
    if ((i >= t->lead_pawns && i < t->lead_pawns + t->other_pawns) != is_other) return false;
  }
  return true;
}

// Decodes the header: encodings, value tablebases, their parts' places. False
// when a part lies outside the file or makes no sense.
bool decode_header(TbFile *t) {
  const uint8_t *base = t->map.data, *end = t->map.data + t->map.size;
  const bool wdl = t->kind == TB_WDL;
  const int n = t->pieces;
  t->split = wdl && (base[4] & 1);
  t->files = (base[4] & 2) ? 4 : 1;
  if (t->files != (t->has_pawns ? 4 : 1)) return false;
  const int sides = t->split ? 2 : 1;
  const uint8_t *p = base + 5;

  // Encodings: per file, one order byte (two with pawns of both colours),
  // then the pieces; low nibbles for white to move, high for black.
  const int order_bytes = t->has_pawns && t->other_pawns ? 2 : 1;
  for (int f = 0; f < (t->has_pawns ? 4 : 1); f++) {
    if (end - p < order_bytes + n) return false;
    for (int s = 0; s < (wdl ? 2 : 1); s++) {
      TbEncoding *e = &t->enc[f][s];
      read_codes(p + order_bytes, n, s == 1, e->piece);
      if (!codes_ok(e->piece, n) || codes_material(e->piece, n) != t->key) return false;
      int order = s ? p[0] >> 4 : p[0] & 15;
      bool ok;
      if (t->has_pawns) {
        int order2 = t->other_pawns ? (s ? p[1] >> 4 : p[1] & 15) : 15;
        ok = pawn_codes_ok(t, e->piece) &&
             setup_pawn_encoding(e, n, t->lead_pawns, t->other_pawns, order, order2, f);
      } else {
        ok = setup_piece_encoding(e, n, t->lead, order);
      }
      if (!ok) return false;
    }
    p += order_bytes + n;
  }
  if (!align(base, end, &p, 2)) return false;

  TbPairsSizes sizes[4][2];
  for (int f = 0; f < t->files; f++)
    for (int s = 0; s < sides; s++) {
      if (!wdl && p < end) t->dtz_flags[f] = p[0];
      p = setup_pairs(&t->pairs[f][s], p, end, t->enc[f][s].size, wdl, &sizes[f][s]);
      if (!p) return false;
    }

  // A DTZ tablebase's lists of values by result, 8 or 16 bits an entry.
  if (!wdl) {
    t->dtz_map = p;
    for (int f = 0; f < t->files; f++) {
      if (!(t->dtz_flags[f] & 2)) continue;
      // Each list: its length, then its entries, all within the file.
      if (t->dtz_flags[f] & 16) {
        if (t->has_pawns && !align(base, end, &p, 2)) return false;
        for (int r = 0; r < 4; r++) {
          if (end - p < 2) return false;
          size_t bytes = 2 + 2 * size_t(p[0] | p[1] << 8);
          if (size_t(end - p) < bytes) return false;
          t->dtz_map_start[f][r] = uint32_t((p + 2 - t->dtz_map) / 2);
          p += bytes;
        }
      } else {
        for (int r = 0; r < 4; r++) {
          if (end - p < 1) return false;
          size_t bytes = 1 + size_t(p[0]);
          if (size_t(end - p) < bytes) return false;
          t->dtz_map_start[f][r] = uint32_t(p + 1 - t->dtz_map);
          p += bytes;
        }
      }
    }
    if (!align(base, end, &p, 2)) return false;
  }

  auto take = [&](const uint8_t **field, uint64_t bytes) {
    if (uint64_t(end - p) < bytes) return false;
    *field = p;
    p += bytes;
    return true;
  };
  for (int f = 0; f < t->files; f++)
    for (int s = 0; s < sides; s++)
      if (!take(&t->pairs[f][s].block_index, sizes[f][s].index)) return false;
  for (int f = 0; f < t->files; f++)
    for (int s = 0; s < sides; s++)
      if (!take(&t->pairs[f][s].block_sizes, sizes[f][s].sizes)) return false;
  for (int f = 0; f < t->files; f++)
    for (int s = 0; s < sides; s++) {
      if (!align(base, end, &p, 64) || !take(&t->pairs[f][s].blocks_data, sizes[f][s].data))
        return false;
    }
  return true;
}

// Maps the tablebase's file and checks it against named, its material by name;
// sets the keys to the material it stores.
bool map_and_check(TbFile *t, uint64_t named, std::string *why) {
  if (!map_file(t->path.c_str(), &t->map, why)) return false;
  const uint8_t *d = t->map.data;
  const uint8_t *magic = t->kind == TB_WDL ? WdlMagic : DtzMagic;
  const char *fault = nullptr;
  // The files end in a 16-byte checksum after parts aligned to 64 bytes.
  if (t->map.size < 64 || t->map.size % 64 != 16)
    fault = "has the wrong size (truncated?)";
  else if (std::memcmp(d, magic, 4) != 0)
    fault = "has the wrong magic number";
  if (!fault) {
    // The pieces of the first entry: one order byte, or two with pawns of
    // both colours, after the magic and the flags.
    uint8_t codes[TB_MAX_PIECES];
    read_codes(d + 5 + (t->has_pawns && t->other_pawns ? 2 : 1), t->pieces, false, codes);
    uint64_t stored = codes_ok(codes, t->pieces) ? codes_material(codes, t->pieces) : 0;
    if (stored != named && stored != material_mirrored(named))
      fault = "holds another material than its name";
    t->key = stored;
    t->mirrored_key = material_mirrored(stored);
  }
  if (fault) {
    *why = fault;
    unmap_file(&t->map);
    return false;
  }
  return true;
}

}  // namespace

bool tb_open_file(TbFile *t, const std::string &path, const char *name, TbKind kind,
                   std::string *why, bool defer) {
  uint64_t named = tb_name_material(name);
  if (!named) {
    *why = "is not named as a table of 7 pieces or fewer";
    return false;
  }
  t->path = path;
  t->kind = kind;
  t->pieces = tb_material_pieces(named);
  t->has_pawns = material_count(named, 0, PAWN) + material_count(named, 1, PAWN) > 0;
  t->symmetric = named == material_mirrored(named);
  if (t->has_pawns) {
    int left = material_count(named, 0, PAWN), right = material_count(named, 1, PAWN);
    t->lead_pawns = left == 0 ? right : right == 0 ? left : std::min(left, right);
    t->other_pawns = left + right - t->lead_pawns;
  } else {
    int unique = 0;
    for (int c = 0; c < 2; c++)
      for (int k = PAWN; k <= KING; k++) unique += material_count(named, c, k) == 1;
    t->lead = unique >= 3 ? 3 : 2;
  }

  if (defer) {
    // Found under either colour order until the file says which it stores.
    t->key = named;
    t->mirrored_key = material_mirrored(named);
    return true;
  }
  return map_and_check(t, named, why);
}

void tb_close_file(TbFile *t) {
  std::lock_guard<std::mutex> hold(t->setup_lock);
  unmap_file(&t->map);
  t->state.store(-1);
}

bool tb_file_ready(TbFile *t) {
  int s = t->state.load(std::memory_order_acquire);
  if (s != 0) return s > 0;
  std::lock_guard<std::mutex> hold(t->setup_lock);
  s = t->state.load(std::memory_order_relaxed);
  if (s == 0) {
    std::string why;
    if (!t->map.data && !map_and_check(t, t->key, &why)) {
      my_send("info string tb_probe(): table file %s, left out \"%s\"\n", why.c_str(), t->path.c_str());
      s = -1;
    } else {
      s = decode_header(t) ? 1 : -1;
      if (s < 0) my_send("info string tb_probe(): damaged table header, left out \"%s\"\n", t->path.c_str());
    }
    t->state.store(s, std::memory_order_release);
  }
  return s > 0;
}
