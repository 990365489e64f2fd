// Coordinate text both ways, the short algebraic form, and the one reader of
// a move's text.
#include <map>

#include "movegen_helpers.h"

using namespace mg_test;

namespace {

std::string coord(move m) {
  char s[6];
  move_to_string(m, s);
  return s;
}

TEST(MoveToString, WritesSquaresAndPromotionLetter) {
  EXPECT_EQ(coord(make_move(E2, E4)), "e2e4");
  EXPECT_EQ(coord(make_move(E7, E8, QUEEN)), "e7e8q");
  EXPECT_EQ(coord(make_move(E7, E8, KNIGHT)), "e7e8n");
  EXPECT_EQ(coord(make_move(B2, A1, BISHOP)), "b2a1b");
  EXPECT_EQ(coord(make_move(G7, H8, ROOK)), "g7h8r");
  EXPECT_EQ(coord(make_move(E1, G1)), "e1g1");
  EXPECT_EQ(coord(make_move(H8, A1)), "h8a1");
  // The all-zero code carries PAWN in its promotion field.
  EXPECT_EQ(coord(NoMove), "a1a1p");
  EXPECT_EQ(coord(make_move(A7, A8, 7)), "a7a8");
}

TEST(StringToMove, ReadsPromotionAndEnPassant) {
  ASSERT_TRUE(load("4k3/4P3/8/3pP3/8/8/8/4K3 w - d6 0 1"));
  struct Case {
    const char *text;
    move expected;
  } cases[] = {
      {"e7e8q", make_move(E7, E8, QUEEN)},
      {"e7e8n", make_move(E7, E8, KNIGHT)},
      {"e7e8b", make_move(E7, E8, BISHOP)},
      {"e7e8r", make_move(E7, E8, ROOK)},
      {"e7e8", make_move(E7, E8)},
      {"e7e8 e1d1", make_move(E7, E8)},
      {"e5d6", make_move(E5, D6, NO_PIECE, 1)},
      {"e5e6", make_move(E5, E6)},
      {"e1d6", make_move(E1, D6)},  // not a pawn: no ep bit
      // Malformed texts give NoMove and read nothing past the end.
      {"", NoMove},
      {"e", NoMove},
      {"e2", NoMove},
      {"e2e", NoMove},
      {"e9e4", NoMove},
      {"i2e4", NoMove},
      {"e2e0", NoMove},
      {"E2E4", NoMove},
      {"e7e8Q", NoMove},
      {"e7e8k", NoMove},
      {"e7e8p", NoMove},
      {"e2e4x", NoMove},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // Copy into an exact-size heap buffer so that the sanitizer build catches
    // any read past the end of the text.
    std::string s(c.text);
    std::vector<char> buf(s.begin(), s.end());
    buf.push_back('\0');
    EXPECT_EQ(move_code(parse(buf.data())), move_code(c.expected));
  }
}

TEST(StringToMove, KnightOnTheCaptureSquareGetsNoEpBit) {
  ASSERT_TRUE(load("4k3/8/8/3pN3/8/8/8/4K3 w - d6 0 1"));
  ASSERT_EQ(board().st->epsq, D6);
  EXPECT_EQ(move_code(parse("e5d6")), move_code(make_move(E5, D6)));
}

TEST(StringToMove, ReadsBackEveryLegalMoveItsTextNames) {
  const char *fens[] = {
      StartFen,
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "r2q1rk1/pP1p2pp/Q4n2/bbp1p3/Np6/1B3NBn/pPPP1PPP/R3K2R b KQ - 0 1",
      "8/8/8/3k4/3pP3/8/8/4K3 b - e3 0 1",
      "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
  };
  for (const char *fen : fens) {
    SCOPED_TRACE(fen);
    ASSERT_TRUE(load(fen));
    for (move m : legal_moves(&board())) {
      EXPECT_EQ(move_code(parse(coord(m).c_str())), move_code(m)) << text(m);
    }
  }
}

TEST(MoveToSan, NamedForms) {
  struct Case {
    const char *fen;
    const char *move;
    const char *san;
  } cases[] = {
      {StartFen, "e2e4", "e4"},
      {StartFen, "g1f3", "Nf3"},
      {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "e4d5", "exd5"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "OO"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1c1", "OOO"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "OOO"},
      {"3k4/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", "OOO+"},
      {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", "e8Q+"},
      {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", "e8N"},
      {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7b8q", "axb8Q+"},
      {"1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1", "a7a8q", "a8Q"},
      {"4k3/8/8/8/8/8/5p2/4K3 w - - 0 1", "e1f1", "f1"},
      {"4k3/8/8/8/8/8/5p2/4K3 w - - 0 1", "e1f2", "xf2"},
      // Mate gets the same mark as any check.
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", "Ra8+"},
      {"3k4/8/8/8/3N4/8/8/3RK3 w - - 0 1", "d4e6", "Ne6+"},
      // Disambiguation by file, then by rank when the other piece shares the file.
      {"4k3/8/8/8/8/8/4K3/R6R w - - 0 1", "a1d1", "Rad1"},
      {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a1a3", "R1a3"},
      {"4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", "a5a3", "R5a3"},
      {"4k3/8/8/8/8/8/1Q6/Q3K3 w - - 0 1", "a1b1", "Qab1"},
      // Three knights reach c3: only the lowest-numbered other one decides.
      {"7k/8/8/8/N7/8/N3N3/7K w - - 0 1", "a2c3", "Nac3"},
      {"7k/8/8/8/N7/8/N3N3/7K w - - 0 1", "a4c3", "N4c3"},
      {"7k/8/8/8/N7/8/N3N3/7K w - - 0 1", "e2c3", "Nec3"},
      // A pinned knight that could reach d2 does not count.
      {"7k/8/2b5/8/8/5N2/8/1N5K w - - 0 1", "b1d2", "Nd2"},
      {"7k/8/8/8/8/5N2/8/1N5K w - - 0 1", "b1d2", "Nbd2"},
      // A pinned rook moving along its pin line is a rival all the same,
      // whether it is the mover or the other piece.
      {"4r1k1/8/R7/8/4R3/8/8/4K3 w - - 0 1", "e4e6", "Ree6"},
      {"4r1k1/8/R7/8/4R3/8/8/4K3 w - - 0 1", "a6e6", "Rae6"},
      {"4r1k1/8/R7/8/4R3/8/8/4K3 w - - 0 1", "e4e8", "Rxe8+"},
      // The queen on c3 is pinned on the diagonal it moves along.
      {"4k2b/8/8/8/8/2Q5/8/K2Q4 w - - 0 1", "d1d4", "Qdd4"},
      {"4k2b/8/8/8/8/2Q5/8/K2Q4 w - - 0 1", "c3d4", "Qcd4"},
      {"4k2b/8/8/8/8/2Q5/8/K2Q4 w - - 0 1", "d1d3", "Qd3"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.move);
    ASSERT_TRUE(load(c.fen));
    move m = parse(c.move);
    std::vector<move> legal = legal_moves(&board());
    ASSERT_NE(std::find(legal.begin(), legal.end(), m), legal.end()) << "not legal";
    char san[8];
    move_to_san(&board(), m, san);
    EXPECT_STREQ(san, c.san);
  }
}

// No two legal moves may share a text: it would name neither of them. The
// positions have pinned pieces beside unpinned ones of the same kind.
TEST(MoveToSan, EveryLegalMoveGetsItsOwnText) {
  const char *fens[] = {
      "4r1k1/8/R7/8/4R3/8/8/4K3 w - - 0 1",
      "4k3/8/8/b7/8/2N3N1/8/4K3 w - - 0 1",
      "4k2b/8/8/8/8/2Q5/8/K2Q4 w - - 0 1",
      "3kr3/8/8/8/4Q3/8/Q7/4K3 w - - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
  };
  for (const char *fen : fens) {
    SCOPED_TRACE(fen);
    ASSERT_TRUE(load(fen));
    std::map<std::string, std::string> seen;  // text -> coordinate move
    for (move m : legal_moves(&board())) {
      char san[8];
      move_to_san(&board(), m, san);
      auto [it, fresh] = seen.emplace(san, text(m));
      EXPECT_TRUE(fresh) << san << " names both " << it->second << " and " << text(m);
    }
  }
}

}  // namespace

namespace {

// The coordinate texts of the legal moves that san names, in generation order.
std::string named(const char *san) {
  move out[MAX_MOVES];
  int n = text_to_moves(&board(), san, CoordinatesOrAlgebraic, out);
  std::string s;
  for (int i = 0; i < n; i++) {
    if (i) s += ' ';
    s += text(out[i]);
  }
  return s;
}

TEST(SanToMoves, StandardAndEngineForms) {
  const char *castles = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
  const char *promotes = "1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1";
  const char *king_takes = "4k3/8/8/8/8/8/5p2/4K3 w - - 0 1";
  const char *pinned = "4r1k1/8/R7/8/4R3/8/8/4K3 w - - 0 1";
  struct Case {
    const char *fen;
    const char *san;
    const char *moves;  // "" when it names none
  } cases[] = {
      {castles, "O-O", "e1g1"},
      {castles, "0-0", "e1g1"},
      {castles, "OO", "e1g1"},
      {castles, "O-O+", "e1g1"},
      {castles, "O-O-O", "e1c1"},
      {castles, "0-0-0#", "e1c1"},
      {castles, "OOO", "e1c1"},
      {castles, "Kf1", "e1f1"},
      {castles, "f1", "e1f1"},  // the engine's king move
      {castles, "Kg1", ""},     // castling is not written as a king move
      {castles, "Rxa8+", "a1a8"},
      {castles, "Rh8", "h1h8"},
      {castles, "Rb1", "a1b1"},
      {StartFen, "e4", "e2e4"},
      {StartFen, "e2e4", "e2e4"},  // the long form names both squares
      {StartFen, "Ng1-f3", "g1f3"},
      {StartFen, "Nf3!?", "g1f3"},
      {StartFen, "Be4", ""},
      {StartFen, "e5", ""},
      {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "exd5", "e4d5"},
      {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "d5", ""},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "exd6", "e5d6ep"},
      {promotes, "a8=Q", "a7a8q"},
      {promotes, "a8Q", "a7a8q"},
      {promotes, "axb8=N", "a7b8n"},
      {promotes, "axb8Q+", "a7b8q"},
      {promotes, "a8", ""},  // a promotion must say what it becomes
      {king_takes, "Kxf2", "e1f2"},
      {king_takes, "xf2", "e1f2"},  // the engine's king capture
      // Without the file both rooks reaching e6 fit; with it, one does.
      {pinned, "Re6", "e4e6 a6e6"},
      {pinned, "Ree6", "e4e6"},
      {pinned, "Rae6", "a6e6"},
      {pinned, "R4e6", "e4e6"},
      {pinned, "Rxe8+", "e4e8"},
      {pinned, "Re1", ""},
      {"6rk/6pp/8/4N1N1/8/8/8/6K1 w - - 0 1", "Ngf7#", "g5f7"},
      {"6rk/6pp/8/4N1N1/8/8/8/6K1 w - - 0 1", "Nf7", "e5f7 g5f7"},
      // Black castles and promotes alike.
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "O-O-O", "e8c8"},
      {"k7/8/8/8/8/8/3p2PP/7K b - - 0 1", "d1=R#", "d2d1r"},
      // Text of no move at all.
      {StartFen, "", ""},
      {StartFen, "+", ""},
      {StartFen, "Nf", ""},
      {StartFen, "Nz3", ""},
      {StartFen, "e9", ""},
      {StartFen, "Ngg1f3", ""},
      {StartFen, "O-O-O-O", ""},
      {StartFen, "0000", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " \"" + c.san + "\"");
    ASSERT_TRUE(load(c.fen));
    EXPECT_EQ(named(c.san), c.moves);
  }
}

// Reading back what the engine writes gives the move itself, for every legal
// move of positions with castling, promotions, en passant and pins.
TEST(SanToMoves, ReadsTheEnginesOwnNotation) {
  const char *fens[] = {
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "4r1k1/8/R7/8/4R3/8/8/4K3 w - - 0 1",
      "1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1",
      "4k3/8/8/8/8/8/5p2/4K3 w - - 0 1",
      "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1",
      "4k2b/8/8/8/8/2Q5/8/K2Q4 w - - 0 1",
  };
  for (const char *fen : fens) {
    SCOPED_TRACE(fen);
    ASSERT_TRUE(load(fen));
    for (move m : legal_moves(&board())) {
      char san[8];
      move_to_san(&board(), m, san);
      EXPECT_EQ(named(san), text(m)) << san;
    }
  }
}

}  // namespace

namespace {

// What the "position" line and "go searchmoves" accept (coordinates only)
// and what the EPD runner accepts (algebraic too), on the same words: one
// move or none, never a move the other castling mode would write.
TEST(TextToMove, CoordinatesInEitherCastlingModeAndAlgebraicWhereAllowed) {
  const char *castles = "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1";
  const char *promotes = "1n2k3/P7/8/8/8/8/8/4K3 w - - 0 1";
  const char *passant = "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1";
  const char *knights = "6rk/6pp/8/4N1N1/8/8/8/6K1 w - - 0 1";
  struct Case {
    const char *fen;
    bool chess960;
    const char *word;
    const char *coordinates;  // what Coordinates names, "" for none
    const char *algebraic;    // what CoordinatesOrAlgebraic names
  } cases[] = {
      {StartFen, false, "e2e4", "e2e4", "e2e4"},
      {StartFen, false, "e4", "", "e2e4"},
      {StartFen, false, "e2e5", "", ""},
      {StartFen, false, "e2e4 ", "", ""},  // a word, not the start of a line
      {StartFen, false, "0000", "", ""},
      {castles, false, "e1g1", "e1g1", "e1g1"},
      {castles, false, "e1h1", "", ""},
      {castles, false, "O-O", "", "e1g1"},
      {castles, true, "e1h1", "e1h1", "e1h1"},
      {castles, true, "e1g1", "", ""},
      {castles, true, "O-O-O", "", "e1a1"},
      {promotes, false, "a7a8q", "a7a8q", "a7a8q"},
      {promotes, false, "a7b8n", "a7b8n", "a7b8n"},
      {promotes, false, "a7a8", "", ""},
      {promotes, false, "a7a8Q", "", "a7a8q"},
      {promotes, false, "a7a8k", "", ""},
      {passant, false, "e5d6", "e5d6ep", "e5d6ep"},
      {knights, false, "Nf7", "", ""},  // two knights: no one move
      {knights, false, "g5f7", "g5f7", "g5f7"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.fen) + (c.chess960 ? " (Chess960) \"" : " \"") + c.word + "\"");
    ASSERT_TRUE(load(c.fen, c.chess960));
    const move coordinates = text_to_move(&board(), c.word, Coordinates);
    const move algebraic = text_to_move(&board(), c.word, CoordinatesOrAlgebraic);
    EXPECT_EQ(coordinates == NoMove ? "" : text(coordinates), c.coordinates);
    EXPECT_EQ(algebraic == NoMove ? "" : text(algebraic), c.algebraic);
  }
}

}  // namespace
