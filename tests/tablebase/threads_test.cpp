// Several threads probing at once, each on its own board, from tables just
// opened: the first use of each table is decoded once while the others
// wait, and the answers are those of a single thread. The thread sanitizer
// build runs this.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "board/board.h"
#include "tablebase/probe.h"
#include "tablebase/catalog.h"
#include "tb_support.h"

namespace {

const char *const Fens[] = {
    "4k3/8/8/8/8/8/8/4KQ2 w - - 0 1",    "8/8/8/8/8/8/k7/6KR b - - 0 1",
    "8/8/8/8/8/2k5/2p5/K7 w - - 0 1",    "8/8/8/8/3k4/8/2PP4/4K3 w - - 0 1",
    "8/8/8/2k5/3Pp3/8/8/4K3 b - d3 0 1", "8/2K5/8/8/Pp6/5k2/8/8 b - a3 0 1",
};

TEST(TablebaseThreads, FourThreadsProbeFreshTablesAndAgree) {
  constexpr int N = sizeof Fens / sizeof Fens[0];
  int expected[N][2];
  // Positions are loaded by one thread only; each thread probes copies.
  static Board boards[N];
  tb_open(tb_test::fixture_folder(), true);
  for (int i = 0; i < N; i++) {
    ASSERT_TRUE(load_fen(&boards[i], Fens[i]));
    ASSERT_TRUE(tb_probe_wdl(&boards[i], &expected[i][0]));
    ASSERT_TRUE(tb_probe_dtz(&boards[i], &expected[i][1]));
  }
  for (int round = 0; round < 5; round++) {
    tb_open(tb_test::fixture_folder(), true);  // every header to decode again
    std::vector<std::thread> threads;
    int got[4][N][2] = {};
    // Whether every probe of the thread succeeded: a failed one leaves its
    // result at zero, which is also a draw's.
    bool probed[4] = {};
    for (int t = 0; t < 4; t++)
      threads.emplace_back([t, &got, &probed] {
        Board b;
        for (int k = 0; k < 50; k++)
          for (int j = 0; j < N; j++) {
            int i = (j + t) % N;  // each thread starts on another table
            copy_board(&b, &boards[i]);
            if (!tb_probe_wdl(&b, &got[t][i][0]) || !tb_probe_dtz(&b, &got[t][i][1])) return;
          }
        probed[t] = true;
      });
    for (auto &th : threads) th.join();
    for (int t = 0; t < 4; t++) {
      EXPECT_TRUE(probed[t]) << "thread " << t << ", round " << round << ": a probe failed";
      for (int i = 0; i < N; i++) {
        EXPECT_EQ(got[t][i][0], expected[i][0]) << Fens[i];
        EXPECT_EQ(got[t][i][1], expected[i][1]) << Fens[i];
      }
    }
  }
  tb_close();
}

}  // namespace
