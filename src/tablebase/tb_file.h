// One tablebase file (WDL or DTZ) of one material: mapped when the
// tablebases are opened, its header decoded on the first probe (under a
// lock, once), then read by any number of threads at once (its values by
// position: file_values.cpp).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "board/board.h"
#include "tablebase/encoding.h"
#include "tablebase/mapped_file.h"
#include "tablebase/material.h"
#include "tablebase/pairs.h"

enum TbKind { TB_WDL, TB_DTZ };

// Fields:
//   path, kind, pieces        as opened
//   key                       material of the colour the file writes as white
//                             (code colour bit 0), mirrored_key the other way
//   symmetric                 both colours have the same material
//   lead                      pawnless: 3 or 2 pieces fix the symmetry
//   lead_pawns, other_pawns   with pawns: the pawns that fix the file, the
//                             other colour's pawns
//   state                     0 header not decoded, 1 ready, -1 damaged
// After the header: per pawn file (one for a pawnless tablebase) and stored side
// to move the encoding and the compressed values; for a DTZ tablebase the side
// stored (flags bit 0), whether values map through a per-result list (bit
// 1, 16-bit entries with bit 4) and which results count moves rather than
// pairs of moves (bits 2 and 3), and the start of each result's list.
struct TbFile {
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

// Maps the file at path as the tablebase of material name (the file name less
// its extension) and checks what can be checked cheaply: the size, the magic
// number, the pieces its header names. False, with the reason in *why and
// nothing left mapped, when it is no such tablebase. With defer (a file the page
// serves in a browser) only the name is read now: the file is mapped and
// checked on the first probe, which leaves it out then if it is no tablebase.
bool tb_open_file(TbFile *t, const std::string &path, const char *name, TbKind kind,
                   std::string *why, bool defer = false);
// Unmaps the file; the tablebase is closed for good.
void tb_close_file(TbFile *t);

// Whether the tablebase's header has been decoded without fault; decodes it on
// the first call (one thread does, the others wait for it), first mapping a
// deferred file. A damaged header, or a deferred file that cannot be used, is
// named in an info string line once.
bool tb_file_ready(TbFile *t);

// How a probe went: Ok, with its value; Failed, a tablebase needed is
// missing or damaged (a damaged one named in a message once); Missing, the
// file stores only the other side to move; ByCapture, the result is reached
// by a capture, the best move then.
enum class TbProbe : uint8_t { Ok, Failed, Missing, ByCapture };

// The tablebase's value for the position (its material must be the tablebase's, no
// castling rights; en passant not looked at). WDL: -2 loss ... 2 win for the
// side to move (Ok or Failed). DTZ: the stored distance for a position whose
// result is wdl (not 0), in plies (Ok, Missing or Failed).
TbProbe tb_file_wdl(TbFile *t, const Board *b, int *wdl);
TbProbe tb_file_dtz(TbFile *t, const Board *b, int wdl, int *dtz);
