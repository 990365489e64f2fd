// The legal move generators: emission order, pins, en passant, castling and
// check evasions.
#include "movegen_helpers.h"

using namespace mg_test;

namespace {

Moves all_moves() {
  move list[MAX_MOVES];
  return texts(list, gen_moves(&board(), list));
}

// The capture-and-queen list the quiescence search builds.
Moves capture_moves() {
  const Board *b = &board();
  const int us = b->turn;
  move list[MAX_MOVES];
  move *end = gen_piece_moves(b, b->all_bb[us ^ 1], list, true);
  end = gen_pawn_moves(b, (b->all_bb[us ^ 1] | PPromotionRank[us]) & ~b->all_bb[us], end, false);
  return texts(list, end);
}

TEST(GenMoves, InitialPositionInGeneratorOrder) {
  ASSERT_TRUE(load(StartFen));
  EXPECT_EQ(all_moves(), (Moves{"b1a3", "b1c3", "g1f3", "g1h3", "a2a3", "b2b3", "c2c3",
                                "d2d3", "e2e3", "f2f3", "g2g3", "h2h3", "a2a4", "b2b4",
                                "c2c4", "d2d4", "e2e4", "f2f4", "g2g4", "h2h4"}));
}

TEST(GenMoves, PiecesComeKnightsRooksBishopsKingWithTheQueenTwice) {
  ASSERT_TRUE(load("k7/8/8/8/3Q3R/8/1B6/1N5K w - - 0 1"));
  Moves all = all_moves();
  // Runs of moves from one square, in list order.
  std::vector<std::string> from;
  std::vector<Moves> runs;
  for (const std::string &m : all) {
    if (from.empty() || m.compare(0, 2, from.back()) != 0) {
      from.push_back(m.substr(0, 2));
      runs.emplace_back();
    }
    runs.back().push_back(m);
  }
  ASSERT_EQ(from, (std::vector<std::string>{"b1", "d4", "h4", "b2", "d4", "h1"}));
  // The queen comes with its rank and file moves, then with its diagonal ones.
  for (const std::string &m : runs[1]) EXPECT_TRUE(m[2] == 'd' || m[3] == '4') << m;
  for (const std::string &m : runs[4]) EXPECT_TRUE(m[2] != 'd' && m[3] != '4') << m;
  EXPECT_EQ(runs[0], (Moves{"b1d2", "b1a3", "b1c3"}));  // to-squares ascending
  EXPECT_EQ(runs[5], (Moves{"h1g1", "h1g2", "h1h2"}));
}

TEST(GenMoves, PromotionsExpandQueenKnightRookBishop) {
  struct Case {
    const char *fen;
    Moves pawn_moves;  // the full list's pawn moves
    Moves captures;    // the quiescence list
  } cases[] = {
      {"4k3/P7/8/8/8/8/8/4K3 w - - 0 1",
       {"a7a8q", "a7a8n", "a7a8r", "a7a8b"}, {"a7a8q"}},
      // Destinations ascending: a8 capture, b8 push, c8 capture.
      {"r1n1k3/1P6/8/8/8/8/8/4K3 w - - 0 1",
       {"b7a8q", "b7a8n", "b7a8r", "b7a8b", "b7b8q", "b7b8n", "b7b8r", "b7b8b", "b7c8q",
        "b7c8n", "b7c8r", "b7c8b"},
       {"b7a8q", "b7b8q", "b7c8q"}},
      {"4k3/8/8/8/8/8/p7/4K3 b - - 0 1",
       {"a2a1q", "a2a1n", "a2a1r", "a2a1b"}, {"a2a1q"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fen);
    ASSERT_TRUE(load(c.fen));
    Moves all = all_moves(), pawn;
    for (const std::string &m : all)
      if (board().piece_on[parse(m.c_str()).fsq] == PAWN) pawn.push_back(m);
    EXPECT_EQ(pawn, c.pawn_moves);
    Moves caps;
    for (const std::string &m : capture_moves())
      if (board().piece_on[parse(m.c_str()).fsq] == PAWN) caps.push_back(m);
    EXPECT_EQ(caps, c.captures);
  }
}

TEST(GenMoves, EnPassantThatWouldExposeTheKingIsLeftOut) {
  struct Case {
    const char *fen;
    bool generated;
  } cases[] = {
      // Both pawns leave the king's rank in front of the rook.
      {"4k3/8/8/K1pP3r/8/8/8/8 w - c6 0 1", false},
      {"4k3/8/7r/K1pP4/8/8/8/8 w - c6 0 1", true},
      {"4k3/8/8/K1pP3q/8/8/8/8 w - c6 0 1", false},
      // Another piece on the rank still shields the king.
      {"4k3/8/8/K1pP1n1r/8/8/8/8 w - c6 0 1", true},
      // The captured pawn shielded the king from a bishop on the diagonal.
      {"4k3/1b6/8/3pP3/8/5K2/8/8 w - d6 0 1", false},
      {"4k3/8/8/3pP3/8/5K2/8/1b6 w - d6 0 1", true},
      // Black captures: the rook stands on the king's rank, fourth rank.
      {"8/8/8/8/R2Pp2k/8/8/4K3 b - d3 0 1", false},
      {"8/8/8/8/3Pp2k/R7/8/4K3 b - d3 0 1", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fen);
    ASSERT_TRUE(load(c.fen));
    const Board &b = board();
    std::string ep = b.turn == WHITE ? (b.st->epsq == C6 ? "d5c6ep" : "e5d6ep") : "e4d3ep";
    Moves all = all_moves();
    EXPECT_EQ(std::count(all.begin(), all.end(), ep), c.generated ? 1 : 0);
  }
}

TEST(GenPawnMoves, EnPassantComesBeforeThePushByDestination) {
  ASSERT_TRUE(load("4k3/8/8/8/Pp6/8/8/4K3 b - a3 0 1"));
  move list[MAX_MOVES];
  EXPECT_EQ(texts(list, gen_pawn_moves(&board(), ~0ull, list, true)), (Moves{"b4a3ep", "b4b3"}));
}

TEST(GenPawnMoves, TwoCapturesOfOneSquareComeFromTheEastFirst) {
  ASSERT_TRUE(load("4k3/8/8/3p4/2P1P3/8/8/4K3 w - - 0 1"));
  move list[MAX_MOVES];
  EXPECT_EQ(texts(list, gen_pawn_moves(&board(), ~0ull, list, true)),
            (Moves{"c4c5", "e4d5", "c4d5", "e4e5"}));
}

TEST(GenMoves, PinnedPiecesStayOnThePinLine) {
  struct Case {
    const char *fen;
    const char *from;
    Moves moves;
  } cases[] = {
      {"4r1k1/8/8/8/8/8/4B3/4K3 w - - 0 1", "e2", {}},
      {"4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1", "e2", {"e2e3", "e2e4", "e2e5", "e2e6", "e2e7", "e2e8"}},
      {"4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1", "e2", {}},
      // Pinned along a diagonal: queen and bishop slide on it and take the pinner.
      {"6k1/8/8/b7/8/8/3Q4/4K3 w - - 0 1", "d2", {"d2c3", "d2b4", "d2a5"}},
      {"6k1/8/8/b7/8/2B5/8/4K3 w - - 0 1", "c3", {"c3d2", "c3b4", "c3a5"}},
      // A pinned pawn may push along a file pin but not capture off it.
      {"4r1k1/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4", {"e4e5"}},
      // A pawn pinned on the diagonal may take the pinner only.
      {"6k1/8/8/8/8/2b5/3P4/4K3 w - - 0 1", "d2", {"d2c3"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fen);
    ASSERT_TRUE(load(c.fen));
    EXPECT_EQ(from_square(all_moves(), c.from), c.moves);
  }
}

TEST(GenCastling, PathMustBeEmptyAndTheKingsSquaresSafe) {
  struct Case {
    const char *fen;
    Moves castling;  // the head of the full list
  } cases[] = {
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", {"e1g1", "e1c1"}},
      {"4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1", {"e1c1"}},           // f1 attacked
      {"4k3/8/8/8/8/8/6r1/R3K2R w KQ - 0 1", {"e1c1"}},           // g1 attacked
      {"4k3/8/8/8/8/8/3r4/R3K2R w KQ - 0 1", {"e1g1"}},           // d1 attacked
      {"4k3/8/8/8/8/8/2r5/R3K2R w KQ - 0 1", {"e1g1"}},           // c1 attacked
      {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", {"e1g1", "e1c1"}},   // only b1 attacked
      {"4k3/8/8/8/8/8/8/RN2K1NR w KQ - 0 1", {}},                 // b1, g1 occupied
      {"4k3/8/8/8/8/8/8/R3K2R w K - 0 1", {"e1g1"}},
      {"4k3/8/8/8/8/8/8/R3K2R w Q - 0 1", {"e1c1"}},
      {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", {"e8g8", "e8c8"}},
      {"r3k2r/8/8/8/8/B7/8/4K3 b kq - 0 1", {"e8c8"}},            // f8 attacked
      {"r3k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", {"e1g1", "e1c1"}},    // the rook may be attacked
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fen);
    ASSERT_TRUE(load(c.fen));
    Moves all = all_moves();
    Moves head;
    for (const std::string &m : all)
      if ((m == "e1g1" || m == "e1c1" || m == "e8g8" || m == "e8c8") &&
          board().piece_on[parse(m.c_str()).fsq] == KING)
        head.push_back(m);
    EXPECT_EQ(head, c.castling);
    // Castling opens the list.
    EXPECT_TRUE(std::equal(head.begin(), head.end(), all.begin()));
  }
}

TEST(Generators, EmptyTargetSetAddsNothing) {
  ASSERT_TRUE(load("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"));
  move list[MAX_MOVES];
  EXPECT_EQ(gen_piece_moves(&board(), 0, list, true), list);
  EXPECT_EQ(gen_pawn_moves(&board(), 0, list, true), list);
  EXPECT_EQ(gen_pawn_moves(&board(), 0, list, false), list);
}

TEST(GenEvasion, ListsKingStepsThenCapturesAndBlocks) {
  struct Case {
    const char *fen;
    Moves moves;
  } cases[] = {
      // Never e1e2: that square stays on the rook's line.
      {"4r1k1/8/2N5/8/8/R7/8/4K3 w - - 0 1",
       {"e1d1", "e1f1", "e1d2", "e1f2", "c6e5", "c6e7", "a3e3"}},
      // Double check: the queen could take the knight, but only the king moves.
      {"4r1k1/8/8/8/8/3n4/8/3QK3 w - - 0 1", {"e1f1", "e1d2"}},
      // The checking rook beside the king: taken when undefended only.
      {"4k3/8/8/8/8/8/4r3/4K3 w - - 0 1", {"e1d1", "e1f1", "e1e2"}},
      {"8/8/8/8/8/4k3/4r3/4K3 w - - 0 1", {"e1d1", "e1f1"}},
      // A checking pawn that just pushed two squares can be taken en passant.
      {"8/8/8/3k4/3pP3/8/8/4K3 b - e3 0 1",
       {"d5c4", "d5e4", "d5c5", "d5e5", "d5c6", "d5d6", "d5e6", "d4e3ep"}},
      // Pinned pieces never interpose, even onto the checking line.
      {"4r1k1/8/8/b7/8/8/3N4/4K3 w - - 0 1", {"e1d1", "e1f1", "e1f2"}},
      {"4r1k1/8/8/b7/8/2R5/8/4K3 w - - 0 1", {"e1d1", "e1f1", "e1d2", "e1f2"}},
      // A knight check: step away or take the knight (no castling out of check).
      {"4k3/8/8/3B4/8/5n2/6P1/4K2R w K - 0 1",
       {"e1d1", "e1f1", "e1e2", "e1f2", "d5f3", "g2f3"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fen);
    ASSERT_TRUE(load(c.fen));
    ASSERT_NE(board().st->checkers, 0u);
    move list[MAX_MOVES];
    EXPECT_EQ(texts(list, gen_evasion(&board(), list)), c.moves);
    EXPECT_EQ(all_moves(), c.moves);  // gen_moves hands over to gen_evasion
  }
}

}  // namespace
