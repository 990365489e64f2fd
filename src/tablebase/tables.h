// The tables in use: every table file found in the folders of SyzygyPath,
// by material. Opened and closed only while no search runs; read by every
// search thread at once (a table's header is decoded on its first probe).
#pragma once

#include <cstdint>
#include <string>

#include "tablebase/table.h"

// What is open: the numbers of WDL and DTZ tables, and the most pieces of a
// WDL table (0 with none).
struct TbSummary {
  int wdl = 0, dtz = 0, largest = 0;
};

// Closes the tables in use and opens those of the folders in paths (":"
// between folders, ";" on Windows; "" or "<empty>" opens none). Each folder
// that cannot be read and each table file that cannot be used is named in
// an info string line and left out; with quiet false a last line says what
// was found.
TbSummary tb_open(const std::string &paths, bool quiet = false);
// Closes every table.
void tb_close();
// What is open now.
const TbSummary &tb_summary();

// The table of a material (either colour as white), or null.
TbTable *tb_find(uint64_t material, TbKind kind);
