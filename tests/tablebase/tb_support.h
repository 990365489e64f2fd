// Shared set-up for the tablebase tests: the tables copied into the test
// data, a scratch folder for broken files, and what the opening says.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "board/board.h"

namespace tb_test {

// Between the folders of a SyzygyPath value.
#ifdef _WIN32
inline const char *const PathSeparator = ";";
#else
inline const char *const PathSeparator = ":";
#endif

// The folder of the test data's tables.
std::string fixture_folder();
// A fresh empty folder under the system's temporary folder, removed by the
// destructor.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  const std::string &path() const { return path_; }
  // Writes bytes to a file of the folder.
  void write(const std::string &name, const std::string &bytes) const;
  // Copies a fixture table into the folder, under another name if given,
  // cut to size bytes if size >= 0.
  void copy(const std::string &fixture, const std::string &as = "", long size = -1) const;

 private:
  std::string path_;
};

// The lines tb_open writes while opening paths.
std::string open_output(const std::string &paths);

// The best result of the position's children for the side to move, as the
// tables give them: a child reached by a capture or pawn move from its WDL,
// one reached by a quiet move (the fifty-move count then 1) from its
// distance. Mate -2, stalemate 0. Adds a failure when a probe fails.
int best_of_children(Board *b);

// The whole set of 3- and 4-piece tables next to the project, or "" when it
// is not there.
std::string shared_folder();

// The reason a test that needs that set gives when it is skipped: the folder
// looked at, by its full name.
std::string shared_folder_missing();

}  // namespace tb_test
