/*
 * Plays single moves of each special sort and checks the record that play() pushes, then that
 * undo() brings the old position back. Most tests load a FEN into the shared board, play through
 * play_checked, compare fields of Bd.st and the piece sets, and hand the returned snapshot to
 * undo_checked. Later tests cover the null move, the list of pieces each move took off and put on,
 * and what happens when the stack of records is full. Bd.st moves with every play and undo, so a
 * record pointer has to be read after the move it describes.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "board/board.h"
#include "support/board_check.h"

namespace {

Board Bd;  // large: kept out of the test stacks

// Plays text on Bd, checks the new record, and returns the snapshot taken
// before the move so that the caller can check undo().
BoardSnapshot play_checked(const char *text) {
  BoardSnapshot before = take_snapshot(&Bd);
  // The text is read against the position before the move, since coord_move needs the board to
  // tell, for one, that a pawn move is en passant.
  play(&Bd, coord_move(&Bd, text));
  EXPECT_TRUE(board_consistent(&Bd)) << text;
  return before;
}

// Takes back one move only, so before must be the snapshot taken just ahead of the last play.
void undo_checked(const BoardSnapshot &before) {
  undo(&Bd);
  EXPECT_TRUE(board_restored(&Bd, before));
  EXPECT_TRUE(board_consistent(&Bd));
}

TEST(Play, DoublePushFromTheStart) {
  ASSERT_TRUE(load_fen(&Bd, StartFen));
  BoardSnapshot before = play_checked("e2e4");
  const GameInfo *st = Bd.st;
  EXPECT_EQ(st, Bd.game_stack + 1);
  // The square passed over is recorded even though no black pawn stands ready to take on it.
  EXPECT_EQ(st->epsq, E3);
  EXPECT_EQ(st->rule50, 0);
  EXPECT_EQ(st->crights, 15);
  EXPECT_EQ(st->capture, NO_PIECE);
  EXPECT_EQ(st->piece, PAWN);
  EXPECT_TRUE(st->last_move == make_move(E2, E4));
  EXPECT_EQ(Bd.turn, BLACK);
  EXPECT_EQ(Bd.piece_on[E4], PAWN);
  EXPECT_EQ(Bd.piece_on[E2], NO_PIECE);
  // The record's key leaves out the castling rights and the en passant square; get_key mixes them
  // in. Anything that compares positions by st->key alone would miss both.
  EXPECT_EQ(get_key(&Bd), st->key ^ zobrist_castle[15] ^ zobrist_ep[E3]);
  undo_checked(before);
  EXPECT_EQ(Bd.st, Bd.game_stack);
}

TEST(Play, SinglePushLeavesNoEnPassantSquare) {
  // The 12 in the FEN is not loaded, so the count is 0 after the pawn move and 1 after the king
  // move.
  ASSERT_TRUE(load_fen(&Bd, "4k3/8/8/8/8/8/4P3/4K3 w - - 12 40"));
  play_checked("e2e3");
  EXPECT_EQ(Bd.st->epsq, NO_SQUARE);
  EXPECT_EQ(Bd.st->rule50, 0);
  play_checked("e8d8");
  EXPECT_EQ(Bd.st->rule50, 1);
}

// On a standard board castling is written as the king's two-square step. It clears both rights of
// the side that castles: 15 less 1 and 2 leaves 12 for White, 15 less 4 and 8 leaves 3 for Black.
TEST(Play, Castling) {
  struct Case {
    const char *fen, *move;
    int king_from, king_to, rook_from, rook_to, crights;
  } cases[] = {
      {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq -", "e1g1", E1, G1, H1, F1, 12},
      {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq -", "e1c1", E1, C1, A1, D1, 12},
      {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq -", "e8g8", E8, G8, H8, F8, 3},
      {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq -", "e8c8", E8, C8, A8, D8, 3},
      {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w Kk -", "e1g1", E1, G1, H1, F1, 4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.move);
    ASSERT_TRUE(load_fen(&Bd, c.fen));
    const int us = Bd.turn;
    BoardSnapshot before = play_checked(c.move);
    EXPECT_EQ(Bd.king_pos[us], c.king_to);
    EXPECT_EQ(Bd.piece_bb[us][KING], Bit[c.king_to]);
    EXPECT_EQ(Bd.piece_on[c.rook_to], ROOK);
    EXPECT_EQ(Bd.piece_on[c.rook_from], NO_PIECE);
    EXPECT_EQ(Bd.piece_on[c.king_from], NO_PIECE);
    EXPECT_TRUE(Bd.all_bb[us] & Bit[c.rook_to]);
    EXPECT_EQ(Bd.st->crights, c.crights);
    // Castling is neither a capture nor a pawn move, so the count goes on.
    EXPECT_EQ(Bd.st->rule50, 1);
    undo_checked(before);
    EXPECT_EQ(Bd.piece_on[c.king_from], KING);
    EXPECT_EQ(Bd.piece_on[c.rook_from], ROOK);
    EXPECT_EQ(Bd.piece_on[c.rook_to], NO_PIECE);
  }
}

// Each home square carries its right: h1 is 1, a1 is 2, h8 is 4 and a8 is 8. Leaving the square or
// being captured on it loses the right, so h1h8 costs 1 + 4 and leaves 10, and a8a1 costs 8 + 2
// and leaves 5.
TEST(Play, CastlingRightsFollowKingsAndRooks) {
  const char *white = "r3k2r/8/8/8/8/R7/8/R3K2R w KQkq -";
  const char *black = "r3k2r/8/8/8/8/8/8/R3K2R b KQkq -";
  struct Case {
    const char *fen, *move;
    int crights;
  } cases[] = {
      {white, "a3a8", 7},   // rook captured on its home square a8
      {white, "a1b1", 13},  // rook leaves a1
      {white, "a3b3", 15},  // a rook away from home carries no right
      {white, "h1h8", 10},  // leaves h1 and captures on h8
      {white, "e1e2", 12},  // a king move drops both rights
      {white, "e1d1", 12},
      {black, "a8a1", 5},
      {black, "h8h1", 10},
      {black, "h8h5", 11},
      {black, "e8d8", 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.move);
    ASSERT_TRUE(load_fen(&Bd, c.fen));
    BoardSnapshot before = play_checked(c.move);
    EXPECT_EQ(Bd.st->crights, c.crights);
    // No en passant square is set in these positions, so the keys differ by the rights alone.
    EXPECT_EQ(get_key(&Bd) ^ Bd.st->key, zobrist_castle[c.crights]);
    undo_checked(before);
  }
}

// The captured pawn is not on the target square but one rank behind it as the capturer sees it: d5
// for a white capture on d6, a4 for a black one on a3.
TEST(Play, EnPassantCapture) {
  struct Case {
    const char *fen, *move;
    int to, captured;
  } cases[] = {
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "e5d6", D6, D5},
      {"4k3/8/8/4Pp2/8/8/8/4K3 w - f6", "e5f6", F6, F5},
      {"4k3/8/8/8/Pp6/8/8/4K3 b - a3", "b4a3", A3, A4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.move);
    ASSERT_TRUE(load_fen(&Bd, c.fen));
    // Read before the move, because play() passes the turn.
    const int them = Bd.turn ^ 1;
    move m = coord_move(&Bd, c.move);
    EXPECT_TRUE(m.ep);
    BoardSnapshot before = play_checked(c.move);
    EXPECT_EQ(Bd.piece_on[c.to], PAWN);
    EXPECT_EQ(Bd.piece_on[c.captured], NO_PIECE);
    EXPECT_EQ(Bd.piece_bb[them][PAWN], 0u);
    // The target square was empty, so capture stays NO_PIECE. Code that looks for captures through
    // this field has to test the move's ep flag as well.
    EXPECT_EQ(Bd.st->capture, NO_PIECE);
    EXPECT_EQ(Bd.st->rule50, 0);
    EXPECT_EQ(Bd.st->epsq, NO_SQUARE);
    undo_checked(before);
    EXPECT_EQ(Bd.piece_on[c.captured], PAWN);
    EXPECT_TRUE(Bd.all_bb[them] & Bit[c.captured]);
  }
}

// A promotion that takes a rook on its home square also removes that rook's right: b7a8q turns 8
// into 0, while b7b8r leaves it at 8.
TEST(Play, Promotions) {
  struct Case {
    const char *fen, *move;
    int to, kind, capture, crights;
    bool check;
  } cases[] = {
      {"r3k3/1P6/8/8/8/8/8/4K3 w q -", "b7a8q", A8, QUEEN, ROOK, 0, true},
      {"r3k3/1P6/8/8/8/8/8/4K3 w q -", "b7a8n", A8, KNIGHT, ROOK, 0, false},
      {"r3k3/1P6/8/8/8/8/8/4K3 w q -", "b7b8r", B8, ROOK, NO_PIECE, 8, true},
      {"4k3/8/8/8/8/8/6p1/4K2R b K -", "g2h1b", H1, BISHOP, ROOK, 0, false},
      {"4k3/8/8/8/8/8/6p1/4K2R b K -", "g2g1q", G1, QUEEN, NO_PIECE, 1, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.move);
    ASSERT_TRUE(load_fen(&Bd, c.fen));
    const int us = Bd.turn;
    const int from = coord_move(&Bd, c.move).fsq;
    BoardSnapshot before = play_checked(c.move);
    EXPECT_EQ(Bd.piece_on[from], NO_PIECE);
    EXPECT_EQ(Bd.piece_on[c.to], c.kind);
    EXPECT_TRUE(Bd.piece_bb[us][c.kind] & Bit[c.to]);
    EXPECT_EQ(Bd.piece_bb[us][PAWN], 0u);
    // The record names the piece that moved, a pawn, and not the one it became.
    EXPECT_EQ(Bd.st->piece, PAWN);
    EXPECT_EQ(Bd.st->capture, c.capture);
    EXPECT_EQ(Bd.st->crights, c.crights);
    // The new piece is the only possible checker here. A queen on a8 sees e8 along the empty back
    // rank; a knight there does not.
    EXPECT_EQ(Bd.st->checkers, c.check ? Bit[c.to] : 0);
    undo_checked(before);
    EXPECT_EQ(Bd.piece_on[from], PAWN);
    EXPECT_EQ(Bd.piece_on[c.to], c.capture);
  }
}

TEST(Play, NullMove) {
  ASSERT_TRUE(load_fen(&Bd, StartFen));
  play_checked("e2e4");
  // Taken after e2e4, so there is an en passant square for the null move to clear.
  BoardSnapshot before = take_snapshot(&Bd);
  play(&Bd, NoMove);
  EXPECT_TRUE(board_consistent(&Bd));
  const GameInfo *st = Bd.st;
  EXPECT_EQ(Bd.turn, WHITE);
  // Only the turn key changes, as no piece moved. The en passant chance lapses and the count still
  // rises by one.
  EXPECT_EQ(st->key, before.record.key ^ zobrist_turn);
  EXPECT_EQ(st->kpkey, before.record.kpkey);
  EXPECT_EQ(st->epsq, NO_SQUARE);
  EXPECT_EQ(st->rule50, before.record.rule50 + 1);
  EXPECT_TRUE(st->last_move == NoMove);
  EXPECT_EQ(st->piece, ROOK);  // both read from a1
  // Nothing was taken, so after a null move capture means nothing; last_move has to be tested
  // first.
  EXPECT_EQ(st->capture, ROOK);
  for (int c = 0; c < 2; c++)
    for (int p = 0; p < 6; p++) EXPECT_EQ(Bd.piece_bb[c][p], before.piece_bb[c][p]);
  // With White to move again, attacked is Black's full attack set, the same as before since the
  // pieces have not moved.
  EXPECT_EQ(st->attacked, before.record.attacks[BLACK][NO_PIECE]);
  undo_checked(before);
}

// The record of what a move took off and put on, written as the pieces in
// its order (capitals white): "-Ng1 +Nf3".
std::string changes_text(const PieceChanges &ch) {
  std::string s;
  auto add = [&s](char sign, PiecePlace p) {
    if (!s.empty()) s += ' ';
    s += sign;
    s += PieceLabel[place_colour(p)][place_kind(p)];
    // Squares count from a1 = 0 along the ranks: e4 is 28, where 28 % 8 = 4 gives e and 28 / 8 = 3
    // gives 4.
    s += char('a' + place_square(p) % 8);
    s += char('1' + place_square(p) / 8);
  };
  // Only the first off_count and on_count entries belong to the move.
  for (int i = 0; i < ch.off_count; i++) add('-', ch.off[i]);
  for (int i = 0; i < ch.on_count; i++) add('+', ch.on[i]);
  return s;
}

TEST(Play, RecordsThePiecesTheMoveTookOffAndPutOn) {
  struct Case {
    const char *fen;
    bool chess960;
    const char *moves;    // played in turn (0000 a null move); the record of the last is checked
    const char *changes;  // changes_text of that record
  } cases[] = {
      {StartFen, false, "g1f3", "-Ng1 +Nf3"},
      {"4k3/8/5p2/8/4N3/8/8/4K3 w - - 0 1", false, "e4f6", "-Ne4 -pf6 +Nf6"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", false, "e5d6", "-Pe5 -pd5 +Pd6"},
      {"4k3/8/8/8/8/8/4p3/3RK3 b - - 0 1", false, "e2d1n", "-pe2 -Rd1 +nd1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", false, "e1g1", "-Ke1 -Rh1 +Kg1 +Rf1"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", false, "e8c8", "-ke8 -ra8 +kc8 +rd8"},
      // Chess960: king and rook trade squares; the king stays; the rook stays.
      {"2rk3r/8/8/8/8/8/8/2RK3R w HChc - 0 1", true, "d1c1", "-Kd1 -Rc1 +Kc1 +Rd1"},
      {"r5kr/8/8/8/8/8/8/R5KR w HAha - 0 1", true, "g1h1", "-Kg1 -Rh1 +Kg1 +Rf1"},
      {"4k3/8/8/8/8/8/8/3RK3 w D - 0 1", true, "e1d1", "-Ke1 -Rd1 +Kc1 +Rd1"},
      // A null move after a capture changes nothing.
      {"4k3/8/8/8/8/5p2/8/4K1N1 w - - 0 1", false, "g1f3 0000", ""},
  };
  // The moving piece comes off first, then the captured one, and in castling the king goes before
  // the rook. A castling piece that stays put is still listed as taken off and put back, so a
  // reader can apply every entry without a special case.
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.fen) + " " + c.moves);
    ASSERT_TRUE(load_fen(&Bd, c.fen, c.chess960));
    std::istringstream moves(c.moves);
    for (std::string m; moves >> m;) {
      if (m != "0000") {
        play_checked(m.c_str());
      } else {
        // A null move has no squares to read from text, so it does not go through coord_move.
        play(&Bd, NoMove);
      }
    }
    // Bd.st is the last move's record. The null move must have an empty list of its own and not
    // the list of the capture before it.
    EXPECT_EQ(changes_text(Bd.st->changes), c.changes);
  }
}

TEST(PlayDeathTest, FullGameStackStopsTheProgramInsteadOfOverrunning) {
  ASSERT_TRUE(load_fen(&Bd, "4k3/8/8/8/8/8/8/4K3 w - -"));
  // The loaded position uses the first record, so GAME_STACK - 1 moves fill the rest and the game
  // ply ends on the last index.
  for (int i = 1; i < GAME_STACK; i++) play(&Bd, NoMove);
  EXPECT_EQ(game_ply(&Bd), GAME_STACK - 1);
  EXPECT_TRUE(board_consistent(&Bd));
  // The exit happens in a child process, so the test run goes on. Both the exit code 1 and the
  // message on stderr are checked.
  EXPECT_EXIT(play(&Bd, NoMove), ::testing::ExitedWithCode(1), "game stack full");
}

}  // namespace
