// The tablebases in use: every tablebase file found in the folders of SyzygyPath,
// by material. Opened and closed only while no search runs; read by every
// search thread at once (a tablebase's header is decoded on its first probe).
#pragma once

#include <cstdint>
#include <string>

#include "tablebase/tb_file.h"

// What is open: the numbers of WDL and DTZ tablebases, and the most pieces of a
// WDL tablebase (0 with none).
struct TbSummary {
  int wdl = 0, dtz = 0, largest = 0;
};

// Closes the tablebases in use and opens those of the folders in paths (":"
// between folders, ";" on Windows; "" or "<empty>" opens none). Each folder
// that cannot be read and each tablebase file that cannot be used is named in
// an info string line and left out; with quiet false a last line says what
// was found.
TbSummary tb_open(const std::string &paths, bool quiet = false);
// Closes every tablebase.
void tb_close();
// What is open now.
const TbSummary &tb_summary();

// The tablebase of a material (either colour as white), or null.
TbFile *tb_find(uint64_t material, TbKind kind);
