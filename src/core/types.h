// Codes shared by the whole engine: piece kinds, colours, squares, moves.
#pragma once

#include <bit>
#include <cstdint>

using bitboard = uint64_t;

enum PieceKind { PAWN, KNIGHT, BISHOP, ROOK, QUEEN, KING, NO_PIECE };
enum Colour { WHITE, BLACK };
constexpr int NO_SQUARE = 64;

// A move in 16 bits:
//   bits 0-5   fsq        from-square
//   bits 6-11  tsq        to-square
//   bits 12-14 promotion  kind a pawn becomes, NO_PIECE for every other move
//   bit  15    ep         set on an en-passant capture
// Castling is the king's two-file move on a standard board, and the king
// moving onto its own rook on a Chess960 board (Board::chess960). The
// all-zero code is NoMove, which play() also takes as the null move.
struct move {
  uint16_t fsq : 6;
  uint16_t tsq : 6;
  uint16_t promotion : 3;
  uint16_t ep : 1;
};
static_assert(sizeof(move) == 2);

// The builtin behind std::bit_cast, which some C++ libraries still lack.
inline constexpr uint16_t move_code(move m) { return __builtin_bit_cast(uint16_t, m); }
inline constexpr move code_move(uint16_t c) { return __builtin_bit_cast(move, c); }
inline constexpr bool operator==(move a, move b) { return move_code(a) == move_code(b); }

inline constexpr move make_move(int fsq, int tsq, int promotion = NO_PIECE, int ep = 0) {
  return code_move(uint16_t(fsq | tsq << 6 | promotion << 12 | ep << 15));
}

constexpr move NoMove{};

// FEN letter of kind p for each colour.
inline constexpr const char *PieceLabel[2] = {"PNBRQK", "pnbrqk"};
inline constexpr const char *StartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Square names used throughout the code and the tests.
enum Square {
  A1, B1, C1, D1, E1, F1, G1, H1,
  A2, B2, C2, D2, E2, F2, G2, H2,
  A3, B3, C3, D3, E3, F3, G3, H3,
  A4, B4, C4, D4, E4, F4, G4, H4,
  A5, B5, C5, D5, E5, F5, G5, H5,
  A6, B6, C6, D6, E6, F6, G6, H6,
  A7, B7, C7, D7, E7, F7, G7, H7,
  A8, B8, C8, D8, E8, F8, G8, H8,
};
