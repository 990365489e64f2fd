// Random games, from standard and Chess960 positions: the board stays
// consistent through every play and undo, and the generators, the check test
// and the quiet checks agree with what play() finds on the board.
#include "movegen/check_squares.h"
#include "movegen_helpers.h"
#include "support/board_check.h"

using namespace mg_test;

namespace {

TEST(RandomGames, BoardStaysConsistentThroughPlayAndUndo) {
  std::mt19937 rng(7);
  const std::vector<Start> starts = all_starts();
  for (int game = 0; game < 2 * int(starts.size()); game++) {
    const Start &s = starts[game / 2];
    SCOPED_TRACE(s.fen);
    ASSERT_TRUE(load(s.fen, s.chess960));
    ASSERT_TRUE(board_consistent(&board()));
    std::vector<BoardSnapshot> before;
    for (int ply = 0; ply < 400; ply++) {
      before.push_back(take_snapshot(&board()));
      if (!random_step(rng)) {
        before.pop_back();
        break;
      }
      ASSERT_TRUE(board_consistent(&board())) << "after ply " << ply + 1;
    }
    while (!before.empty()) {
      undo(&board());
      ASSERT_TRUE(board_consistent(&board()));
      ASSERT_TRUE(board_restored(&board(), before.back()));
      before.pop_back();
    }
  }
}

// The list is as long as count_moves says, and every legal move of it leaves
// our king safe, appears once, and is_check() tells the check that play()
// then finds, and so does gives_check() from the node's check squares.
::testing::AssertionResult moves_agree_with_play(Board *b) {
  std::vector<move> moves = legal_moves(b);
  if (count_moves(b) != int(moves.size()))
    return ::testing::AssertionFailure() << "count_moves " << count_moves(b) << ", listed "
                                         << moves.size();
  std::vector<uint16_t> codes;
  for (move m : moves) codes.push_back(move_code(m));
  std::sort(codes.begin(), codes.end());
  if (std::adjacent_find(codes.begin(), codes.end()) != codes.end())
    return ::testing::AssertionFailure() << "a move is listed twice";
  const CheckSquares squares = check_squares(b);
  for (move m : moves) {
    const int check = is_check(b, m);
    if (gives_check(b, squares, m) != check)
      return ::testing::AssertionFailure() << text(m) << ": gives_check " << gives_check(b, squares, m)
                                           << ", is_check " << check;
    const int us = b->turn;
    play(b, m);
    const bool king_safe = !(b->st->attacks[b->turn][NO_PIECE] & Bit[b->king_pos[us]]);
    const bitboard checkers = b->st->checkers;
    undo(b);
    if (!king_safe) return ::testing::AssertionFailure() << text(m) << " leaves the king in check";
    // The piece that gives a direct check stands on tsq, or is the castling
    // rook: beside the king's start on a standard board, on the f- or d-file
    // after a Chess960 castling (the king onto its own rook).
    bitboard landing = Bit[m.tsq];
    if (b->piece_on[m.fsq] == KING && (m.tsq == m.fsq + 2 || m.tsq == m.fsq - 2))
      landing = Bit[m.tsq > m.fsq ? m.fsq + 1 : m.fsq - 1];
    if (b->piece_on[m.fsq] == KING && (b->all_bb[us] & Bit[m.tsq]))
      landing = Bit[castle_rook_to(castle_right(us, m.tsq < m.fsq))];
    const bool right = check == 0   ? checkers == 0
                       : check == 1 ? (checkers & landing) != 0
                                    : (checkers & ~landing) != 0;
    if (!right)
      return ::testing::AssertionFailure()
             << text(m) << ": is_check " << check << ", checkers 0x" << std::hex << checkers;
  }
  return ::testing::AssertionSuccess();
}

// gen_quiet_checks lists exactly the legal non-capturing checks of knights,
// bishops, rooks and queens, ordered by kind, then from- and to-square.
::testing::AssertionResult quiet_checks_agree(const Board *b) {
  if (b->st->checkers) return ::testing::AssertionSuccess();  // only asked outside check
  std::vector<move> expected;
  for (move m : legal_moves(b)) {
    const int p = b->piece_on[m.fsq];
    if (p >= KNIGHT && p <= QUEEN && b->piece_on[m.tsq] == NO_PIECE && is_check(b, m))
      expected.push_back(m);
  }
  auto key = [b](move m) { return b->piece_on[m.fsq] << 12 | m.fsq << 6 | m.tsq; };
  std::stable_sort(expected.begin(), expected.end(),
                   [&](move x, move y) { return key(x) < key(y); });
  move list[MAX_MOVES];
  move *end = gen_quiet_checks(b, list);
  if (texts(list, end) != texts(expected.data(), expected.data() + expected.size()))
    return ::testing::AssertionFailure() << "quiet checks differ";
  return ::testing::AssertionSuccess();
}

TEST(RandomGames, GeneratedMovesAndChecksAgreeWithPlay) {
  std::mt19937 rng(11);
  for (const Start &s : all_starts()) {
    SCOPED_TRACE(s.fen);
    ASSERT_TRUE(load(s.fen, s.chess960));
    for (int ply = 0; ply < 150; ply++) {
      ASSERT_TRUE(moves_agree_with_play(&board())) << "ply " << ply;
      ASSERT_TRUE(quiet_checks_agree(&board())) << "ply " << ply;
      if (!random_step(rng)) break;
    }
  }
}

}  // namespace
