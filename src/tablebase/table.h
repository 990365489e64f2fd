// One table file (WDL or DTZ) of one material: mapped when the tables are
// opened, its header decoded on the first probe (under a lock, once), then
// read by any number of threads at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "board/board.h"
#include "tablebase/encoding.h"
#include "tablebase/mapped_file.h"
#include "tablebase/pairs.h"

enum TbKind { TB_WDL, TB_DTZ };

// A material as counts of each colour's kinds, 4 bits each: kind k of colour
// c at bits 4 * (6c + k). With mirror, the colours swapped.
uint64_t tb_material(const Board *b, bool mirror = false);
// The material of a table name such as "KRPvKN", or 0 when it is none
// (kings missing, more than 7 pieces, letters other than KQRBNP).
uint64_t tb_name_material(const char *name, bool mirror = false);
// The number of pieces of a material.
int tb_material_pieces(uint64_t material);

// Fields:
//   path, kind, pieces        as opened
//   key                       material of the colour the file writes as white
//                             (code colour bit 0), mirrored_key the other way
//   symmetric                 both colours have the same material
//   lead                      pawnless: 3 or 2 pieces fix the symmetry
//   lead_pawns, other_pawns   with pawns: the pawns that fix the file, the
//                             other colour's pawns
//   state                     0 header not decoded, 1 ready, -1 damaged
// After the header: per pawn file (one for a pawnless table) and stored side
// to move the encoding and the compressed values; for a DTZ table the side
// stored (flags bit 0), whether values map through a per-result list (bit
// 1, 16-bit entries with bit 4) and which results count moves rather than
// pairs of moves (bits 2 and 3), and the start of each result's list.
struct TbTable {
  std::string path;
  TbKind kind = TB_WDL;
  int pieces = 0;
  bool has_pawns = false, symmetric = false;
  uint64_t key = 0, mirrored_key = 0;
  int lead = 0, lead_pawns = 0, other_pawns = 0;
  MappedFile map;

  std::atomic<int> state{0};
  std::mutex setup_lock;
  int files = 1;
  bool split = false;
  TbEncoding enc[4][2];
  TbPairs pairs[4][2];
  uint8_t dtz_flags[4] = {};
  const uint8_t *dtz_map = nullptr;
  uint32_t dtz_map_start[4][4] = {};
};

// Maps the file at path as the table of material name (the file name less
// its extension) and checks what can be checked cheaply: the size, the magic
// number, the pieces its header names. False, with the reason in *why and
// nothing left mapped, when it is no such table. With defer (a file the page
// serves in a browser) only the name is read now: the file is mapped and
// checked on the first probe, which leaves it out then if it is no table.
bool tb_open_table(TbTable *t, const std::string &path, const char *name, TbKind kind,
                   std::string *why, bool defer = false);
// Unmaps the file; the table is closed for good.
void tb_close_table(TbTable *t);

// Whether the table's header has been decoded without fault; decodes it on
// the first call (one thread does, the others wait for it), first mapping a
// deferred file. A damaged header, or a deferred file that cannot be used, is
// named in an info string line once.
bool tb_table_ready(TbTable *t);

// The table's value for the position (its material must be the table's, no
// castling rights; en passant not looked at). WDL: -2 loss ... 2 win for the
// side to move. DTZ: the stored distance for a position whose result is wdl
// (not 0), in plies; *missing set when the table stores only the other side
// to move. Returns false (with a message once) for damaged data.
bool tb_table_wdl(TbTable *t, const Board *b, int *wdl);
bool tb_table_dtz(TbTable *t, const Board *b, int wdl, int *dtz, bool *missing);
