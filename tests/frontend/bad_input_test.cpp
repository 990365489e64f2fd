// Hostile input seen from outside, as an interface would send it. For every
// line of the corpus the engine answers with messages in its own style (or
// nothing), stays alive, answers "isready", holds the position it should
// (the new one, the old one untouched, or none after a refused FEN), plays
// a legal move in it, and then plays a legal move from a fresh "position"
// as usual.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "board/board.h"
#include "movegen/movegen.h"
#include "movegen/notation.h"
#include "support/board_check.h"
#include "support/engine_process.h"

namespace {

using namespace std::string_literals;
using qf_test::EngineProcess;
using qf_test::Expect;
using qf_test::prefix;

class BadInput : public qf_test::EngineTest {};

// The position every row starts from, set up again after each row; a line
// the engine refuses must leave it exactly so.
const char *ResetLine = "position startpos moves e2e4 e7e5";
const std::string Kept = "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6";
const std::string Start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

// Whether text is a legal move in the four-field FEN ("0000" when there is none).
bool legal_in(const std::string &fen, const std::string &text) {
  static Board b;
  init_board_tables();
  if (!load_fen(&b, fen.c_str())) return false;
  move list[MAX_MOVES];
  move *end = gen_moves(&b, list);
  if (end == list) return text == "0000";
  for (move *m = list; m < end; m++) {
    char t[6];
    move_to_string(*m, t);
    if (text == t) return true;
  }
  return false;
}

struct Row {
  std::string input;            // bytes written, a newline added
  std::vector<Expect> replies;  // every line before "readyok", "info" lines aside
  std::string fen = Kept;       // the position held afterwards
};

std::string bad_fen(const std::string &fen) { return "position(): illegal FEN \"" + fen + "\""; }
std::string bad_move(const std::string &m) { return "position(): illegal move \"" + m + "\""; }
const char *RefusedGo = "go(): no position to search, the last \"position\" was refused";
const char *RefusedEval = "eval(): no position, the last \"position\" was refused";
const char *RefusedPerft = "perft(): no position, the last \"position\" was refused";
const char *RefusedProbe = "probe(): no position, the last \"position\" was refused";
std::string unknown(const std::string &w) { return "loop_step(): unknown command \"" + w + "\""; }

// The row's input, "isready", then a check of the position with "eval" and a
// search in it, and one from a fresh position.
::testing::AssertionResult run_row(EngineProcess &e, const Row &row) {
  const std::string before = row.input.rfind("position", 0) == 0 ? "" : Kept;
  // "isready" is answered at once during a search: ask it after "bestmove".
  bool searches = false;
  for (const Expect &x : row.replies) searches = searches || x.matches("bestmove ");
  if (!e.send_raw(row.input + "\n"))
    return ::testing::AssertionFailure() << "could not write the line\n" << e.recent();
  std::vector<std::string> seen;
  ::testing::AssertionResult r = ::testing::AssertionSuccess();
  if (searches && !(r = e.read_until(prefix("bestmove "), &seen))) return r;
  // A huge Hash value makes the largest table the machine gives resident
  // before "readyok": seconds on a small, busy machine (under the
  // sanitizer, 8 GB in one run there once took 11 s).
  if (!e.send("isready") || !(r = e.read_until("readyok", &seen, 3 * qf_test::kTimeoutMs))) return r;
  seen.pop_back();
  size_t next = 0;
  for (const std::string &line : seen) {
    if (line.rfind("info ", 0) == 0) continue;
    // The machine may not give a large table; the engine then says so.
    if (line.rfind("hash_from_option(): cannot allocate ", 0) == 0) continue;
    if (next == row.replies.size() || !row.replies[next].matches(line))
      return ::testing::AssertionFailure()
             << "unexpected line \"" << line.substr(0, 200) << "\""
             << (next < row.replies.size() ? ", expected " + row.replies[next].describe() : "");
    next++;
    if (line.rfind("bestmove ", 0) == 0 && !legal_in(before.empty() ? row.fen : before, line.substr(9)))
      return ::testing::AssertionFailure() << "illegal \"" << line << "\"";
  }
  if (next < row.replies.size())
    return ::testing::AssertionFailure() << "missing " << row.replies[next].describe() << "\n"
                                         << e.recent();

  // After a refused FEN the interface's board is not the engine's: "eval"
  // shows none and "go" has no move for it until the next valid "position".
  bool refused = false;
  for (const Expect &x : row.replies) refused = refused || x.text.rfind("position(): illegal FEN ", 0) == 0;
  std::vector<std::string> eval_out;
  if (refused) {
    if (!e.send("eval") || !(r = e.expect_line(RefusedEval))) return r;
  } else {
    if (!e.send("eval") || !(r = e.read_until(prefix("fen: "), &eval_out))) return r;
    if (eval_out.back() != "fen: " + row.fen)
      return ::testing::AssertionFailure() << "holds \"" << eval_out.back() << "\", expected \"fen: "
                                           << row.fen << "\"";
  }
  if (!e.send("isready") || !(r = e.read_until("readyok"))) return r;

  for (const auto &[setup, fen] : {std::pair<std::string, std::string>{"", row.fen},
                                   std::pair<std::string, std::string>{ResetLine, Kept}}) {
    if (!setup.empty() && !e.send(setup))
      return ::testing::AssertionFailure() << "could not write \"" << setup << "\"";
    std::vector<std::string> out;
    if (!e.send("go depth 3") || !(r = e.read_until(prefix("bestmove "), &out))) return r;
    if (refused && setup.empty()) {
      if (out.size() != 2 || out[0] != RefusedGo || out[1] != "bestmove 0000")
        return ::testing::AssertionFailure() << "after a refused FEN:\n" << e.recent();
    } else if (!legal_in(fen, out.back().substr(9))) {
      return ::testing::AssertionFailure() << "\"" << out.back() << "\" is not legal in " << fen;
    }
  }
  return ::testing::AssertionSuccess();
}

// The same FEN cut after each of its fields, and in the middle of the first.
std::vector<Row> truncated_fens() {
  const char *fields[] = {"r3k2r/8/8/3pP3/8/8/8/R3K2R", "w", "KQkq", "d6", "0", "1"};
  const char *held[] = {nullptr,
                        "r3k2r/8/8/3pP3/8/8/8/R3K2R w - -",
                        "r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq -",
                        "r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6",
                        "r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6",
                        "r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d6"};
  std::vector<Row> rows;
  std::string fen;
  for (int i = 0; i < 6; i++) {
    if (i) fen += ' ';
    fen += fields[i];
    if (held[i])
      rows.push_back({"position fen " + fen, {}, held[i]});
    else
      rows.push_back({"position fen " + fen, {bad_fen(fen)}});
  }
  rows.push_back({"position fen r3k2r/8/8/3p", {bad_fen("r3k2r/8/8/3p")}});
  // Cut inside the castling and en-passant fields.
  rows.push_back({"position fen r3k2r/8/8/3pP3/8/8/8/R3K2R w K", {}, "r3k2r/8/8/3pP3/8/8/8/R3K2R w K -"});
  rows.push_back({"position fen r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq d", {},
                  "r3k2r/8/8/3pP3/8/8/8/R3K2R w KQkq -"});
  return rows;
}

TEST_F(BadInput, EveryLineIsAnsweredAndTheEngineGoesOn) {
  const std::string megabyte(1 << 20, 'x');
  std::string shuffle;  // a megabyte of legal moves that keep coming back to the start
  while (shuffle.size() < (1 << 20)) shuffle += " g1f3 g8f6 f3g1 f6g8";
  const std::string big = "99999999999999999999";

  std::vector<Row> rows = {
      // FENs without kings, or with one king too many or too few.
      {"position fen 8/8/8/8/8/8/8/8 w - -", {bad_fen("8/8/8/8/8/8/8/8 w - -")}},
      {"position fen 4k3/8/8/8/8/8/8/8 w - -", {bad_fen("4k3/8/8/8/8/8/8/8 w - -")}},
      {"position fen 4k3/8/8/8/8/8/8/3KK3 w - -", {bad_fen("4k3/8/8/8/8/8/8/3KK3 w - -")}},
      // Garbage characters, digits that are no square counts.
      {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq -",
       {bad_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNX w KQkq -")}},
      {"position fen 4k3/8/8/8/8/8/8/4K3@ w - -", {bad_fen("4k3/8/8/8/8/8/8/4K3@ w - -")}},
      {"position fen 4k3/8/8/9/8/8/8/4K3 w - -", {bad_fen("4k3/8/8/9/8/8/8/4K3 w - -")}},
      {"position fen 4k3/8/8/08/8/8/8/4K3 w - -", {bad_fen("4k3/8/8/08/8/8/8/4K3 w - -")}},
      {"position fen 4k3//8/8/8/8/8/4K3 w - -", {bad_fen("4k3//8/8/8/8/8/4K3 w - -")}},
      // Nine files on a rank, nine ranks, seven ranks.
      {"position fen rnbqkbnrr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
       {bad_fen("rnbqkbnrr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -")}},
      {"position fen 4k3/8/8/8/81/8/8/4K3 w - -", {bad_fen("4k3/8/8/8/81/8/8/4K3 w - -")}},
      {"position fen 4k3/8/8/8/8/8/8/8/4K3 w - -", {bad_fen("4k3/8/8/8/8/8/8/8/4K3 w - -")}},
      {"position fen 4k3/8/8/8/8/8/4K3 w - -", {bad_fen("4k3/8/8/8/8/8/4K3 w - -")}},
      // Castling rights without their rook (or king) at home: dropped.
      {"position fen 4k3/8/8/8/8/8/8/4K3 w KQkq -", {}, "4k3/8/8/8/8/8/8/4K3 w - -"},
      {"position fen r3k3/8/8/8/8/8/8/R4K1R w KQkq -", {}, "r3k3/8/8/8/8/8/8/R4K1R w q -"},
      {"position fen 4k3/8/8/8/8/8/8/4K3 w KQkq - moves e1g1", {bad_move("e1g1")},
       "4k3/8/8/8/8/8/8/4K3 w - -"},
      // En-passant squares no double push could have left: read as none.
      {"position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e3", {}, Start},
      {"position fen 4k3/8/8/3pP3/8/8/8/4K3 w - d3", {}, "4k3/8/8/3pP3/8/8/8/4K3 w - -"},
      {"position fen 4k3/8/8/3pP3/8/8/8/4K3 w - d9", {}, "4k3/8/8/3pP3/8/8/8/4K3 w - -"},
      {"position fen 4k3/8/8/3pP3/8/8/8/4K3 w - z6", {}, "4k3/8/8/3pP3/8/8/8/4K3 w - -"},
      {"position fen 4k3/8/8/4P3/8/8/8/4K3 w - d6", {}, "4k3/8/8/4P3/8/8/8/4K3 w - -"},
      // More pieces than a side can have.
      {"position fen 4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - -", {bad_fen("4k3/8/8/8/8/P7/PPPPPPPP/4K3 w - -")}},
      {"position fen QQQQk3/QQQQ4/8/8/8/8/PPPPPPPP/4K3 w - -",
       {bad_fen("QQQQk3/QQQQ4/8/8/8/8/PPPPPPPP/4K3 w - -")}},
      {"position fen 4k3/8/8/8/NNNNNNNN/NNNNNNNN/8/4K3 w - -",
       {bad_fen("4k3/8/8/8/NNNNNNNN/NNNNNNNN/8/4K3 w - -")}},
      // The side not to move in check, kings side by side.
      {"position fen 4k3/8/8/8/8/8/4R3/4K3 w - -", {bad_fen("4k3/8/8/8/8/8/4R3/4K3 w - -")}},
      {"position fen 8/8/8/8/8/8/3kK3/8 b - -", {bad_fen("8/8/8/8/8/8/3kK3/8 b - -")}},
      {"position fen 4k3/8/8/8/8/8/4R3/4K3 b - -", {}, "4k3/8/8/8/8/8/4R3/4K3 b - -"},  // fine
      // Pawns on the back ranks.
      {"position fen P3k3/8/8/8/8/8/8/4K3 w - -", {bad_fen("P3k3/8/8/8/8/8/8/4K3 w - -")}},
      {"position fen 4k3/8/8/8/8/8/8/p3K3 b - -", {bad_fen("4k3/8/8/8/8/8/8/p3K3 b - -")}},
      // A FEN that is not there at all.
      {"position fen ", {bad_fen("")}},
      {"position fen moves e2e4", {bad_fen("")}},
      {"position fen \xff\xfe\x01\x7f w - -", {bad_fen("\xff\xfe\x01\x7f w - -")}},
      // Illegal, malformed and truncated moves; "moves" with nothing after it.
      {"position startpos moves e2e4 e2e4", {bad_move("e2e4")},
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3"},
      {"position startpos moves e7e5", {bad_move("e7e5")}, Start},
      {"position startpos moves e1e2", {bad_move("e1e2")}, Start},
      {"position startpos moves e2e4 e7e5 e1e3", {bad_move("e1e3")}, Kept},
      {"position startpos moves e2-e4", {bad_move("e2-e4")}, Start},
      {"position startpos moves 0000", {bad_move("0000")}, Start},
      {"position startpos moves e2e4q", {bad_move("e2e4q")}, Start},
      {"position startpos moves e2e4 e7e", {bad_move("e7e")},
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3"},
      {"position startpos moves e2e4 e7", {bad_move("e7")},
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3"},
      {"position startpos moves e2e4 e7e5\x80", {bad_move("e7e5\x80")},
       "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3"},
      {"position startpos moves", {}, Start},
      {"position startpos moves ", {}, Start},
      {"position fen 4k3/8/8/8/8/8/8/4K2R w K - moves", {}, "4k3/8/8/8/8/8/8/4K2R w K -"},
      // "go" with huge, negative and non-numeric values ("stop" ends the
      // searches that have no limit left).
      {"go depth " + big + " nodes 3000", {prefix("bestmove ")}},
      {"go wtime " + big + " btime " + big + " winc " + big + " movestogo " + big + "\nstop",
       {prefix("bestmove ")}},
      {"go movetime " + big + "\nstop", {prefix("bestmove ")}},
      {"go nodes " + big + big + " depth 2", {prefix("bestmove ")}},
      {"go depth -5", {prefix("bestmove ")}},
      {"go wtime -2147483648 winc -2147483648 movetime -1", {prefix("bestmove ")}},
      {"go movestogo -1 wtime 300 btime 300", {prefix("bestmove ")}},
      {"go nodes -5\nstop", {prefix("bestmove ")}},
      {"go depth three\nstop",
       {"parse_go(): not a number \"three\" for \"depth\"", prefix("bestmove ")}},
      {"go wtime 1e6 btime 0x10 depth 2", {prefix("bestmove ")}},
      {"go depth 2 ponder\nstop", {prefix("bestmove ")}},
      {"go mate -3 depth 2", {prefix("bestmove ")}},
      {"go mate " + big + " depth 2", {prefix("bestmove ")}},
      {"go searchmoves \xff\x01 e2e4 depth 2", {prefix("bestmove ")}},  // "info string" names the bad one
      {"go depth 2 mate", {"parse_go(): missing argument for \"mate\"", prefix("bestmove ")}},
      {"go depth\nstop", {"parse_go(): missing argument for \"depth\"", prefix("bestmove ")}},
      {"go depth 2 nodes", {"parse_go(): missing argument for \"nodes\"", prefix("bestmove ")}},
      // "perft" with no, negative, huge and non-numeric depths.
      {"perft", {"perft(): missing depth"}},
      {"perft -1", {"perft(): negative depth \"-1\""}},
      {"perft " + big, {"perft(): depth too large for the game stack \"" + big + "\""}},
      {"perft 2147483647", {"perft(): depth too large for the game stack \"2147483647\""}},
      {"perft abc", {"perft(): bad depth \"abc\""}},
      // "setoption" with huge, zero and non-numeric Hash values.
      {"setoption name Hash value " + big,
       {"setoption(): Hash value \"" + big + "\" is outside 1..8192, using 8192 MB"}},
      {"setoption name Hash value 0", {"setoption(): Hash value \"0\" is outside 1..8192, using 1 MB"}},
      {"setoption name Hash value -64", {"setoption(): Hash value \"-64\" is outside 1..8192, using 1 MB"}},
      {"setoption name Hash value lots", {"setoption(): Hash value \"lots\" is outside 1..8192, using 1 MB"}},
      {"setoption name Hash value", {}},
      {"setoption name Hash value 16", {}},
      // A megabyte on one line.
      {megabyte, {unknown(megabyte)}},
      {"position startpos moves" + shuffle, {}, Start},
      {"position fen " + megabyte, {bad_fen(megabyte)}},
      {"go depth 2 " + megabyte, {"parse_go(): unknown parameter \"" + megabyte + "\"", prefix("bestmove ")}},
      // Bytes that are not text; a NUL ends the text of its line.
      {"\xff\xfe\xfd", {unknown("\xff\xfe\xfd")}},
      {"\x01\x02\x1b[2J", {unknown("\x01\x02\x1b[2J")}},
      {"perft\0 2"s, {"perft(): missing depth"}},
      {"\0quit"s, {unknown("")}},
      {"  \0"s, {unknown("")}},
      {"go\0 depth 2\nstop"s, {prefix("bestmove ")}},
  };
  for (Row &r : truncated_fens()) rows.push_back(std::move(r));

  // The huge Hash value gets a table of 8192 MB, all of it in memory: an
  // address-space limit keeps this test from taking that much from the rest
  // of the run (the table then falls back to one that fits).
#ifndef QF_SANITIZE
  e.restart(qf_test::memory_limited(1500), "/bin/sh");
  ASSERT_TRUE(e.expect_banner());
#endif
  ASSERT_TRUE(e.send_lines({"setoption name Verbose value false", ResetLine}));
  for (const Row &row : rows) ASSERT_TRUE(run_row(e, row)) << "after \"" << row.input.substr(0, 80) << "\"";
  e.send("quit");
  EXPECT_EQ(e.wait_exit(), 0);
  EXPECT_EQ(e.error_text(), "");
}

// After a refused FEN no command that reads the position answers for the
// one held before it, whatever kind of search was asked or what came
// between (a new game, the castling mode read again from the board), until
// a valid "position" (an illegal move in one is no refusal) sets one up
// again; a bad depth is still named as such.
TEST_F(BadInput, NoPositionAfterARefusedFenUntilAValidOne) {
  const std::string bad = "4k3/8/8/8/8/8/4R3/4K3 w - -";  // the side not to move is in check
  const std::string good = "4k3/8/8/8/8/8/8/4K2R w K -";
  const std::vector<Expect> no_search = {RefusedGo, "bestmove 0000"};
  ASSERT_TRUE(qf_test::run_exchanges(e, {
      {{"setoption name Verbose value false", ResetLine, "position fen " + bad}, {bad_fen(bad)}},
      {{"eval"}, {RefusedEval}},
      {{"perft 1"}, {RefusedPerft}},
      {{"perft x"}, {"perft(): bad depth \"x\""}},
      {{"probe"}, {RefusedProbe}},
      {{"go depth 3"}, no_search},
      {{"go movetime 50"}, no_search},
      {{"go nodes 1000"}, no_search},
      {{"go mate 2"}, no_search},
      {{"go wtime 1000 btime 1000 winc 10 binc 10"}, no_search},
      {{"go searchmoves e1e2 e1f1"}, no_search},
      {{"go infinite", "stop"}, no_search},
      {{"go ponder", "ponderhit"}, no_search},
      {{"ucinewgame", "setoption name UCI_Chess960 value true", "probe"}, {RefusedProbe}},
      {{"setoption name UCI_Chess960 value false", "eval", "perft 1"}, {RefusedEval, RefusedPerft}},
      {{"position fen " + good + " moves e1e3"}, {bad_move("e1e3")}},
      {{"eval"}, {"fen: " + good, prefix("=> eval: ")}, qf_test::Skip},
      {{"perft 1"}, {"perft(1) = 15"}, qf_test::Skip},
      {{"probe"}, {"tablebase: none"}},
      {{"go depth 3"}, {prefix("bestmove ")}, qf_test::Skip},
  }));
}

// The end of input cuts a line short, or arrives while a search runs: the
// cut line still counts, a running search gives its move, and the program
// ends normally.
TEST_F(BadInput, EndOfInputInTheMiddleOfALineOrOfASearch) {
  struct Case {
    const char *what;
    std::string input;
    int pause_ms;  // before the input is closed
    std::vector<Expect> output;
  } cases[] = {
      {"in a move list", "isready\nposition startpos moves e2e4 e7", 0, {"readyok", bad_move("e7")}},
      {"in a FEN", "position fen rnbqkbnr/pppp", 0, {bad_fen("rnbqkbnr/pppp")}},
      {"in a command word", "isready\nisrea", 0, {"readyok", unknown("isrea")}},
      {"in a go line", "go depth 2 nod", 0, {"parse_go(): unknown parameter \"nod\"", prefix("bestmove ")}},
      {"in a search", "go infinite\n", 300, {prefix("bestmove ")}},
      {"in a search, in a line", "go infinite\nposition startpos mo", 300, {prefix("bestmove ")}},
      {"in a search, after isready", "go infinite\nisready\n", 300, {"readyok", prefix("bestmove ")}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(fresh_engine());
    ASSERT_TRUE(e.send_raw("setoption name Verbose value false\n" + c.input));
    std::this_thread::sleep_for(std::chrono::milliseconds(c.pause_ms));
    e.close_input();
    std::vector<std::string> out;
    for (const std::string &line : e.read_all())
      if (line.rfind("info ", 0) != 0) out.push_back(line);
    ASSERT_EQ(out.size(), c.output.size()) << e.recent();
    for (size_t i = 0; i < out.size(); i++) {
      EXPECT_TRUE(c.output[i].matches(out[i])) << out[i];
      if (out[i].rfind("bestmove ", 0) == 0) {
        EXPECT_TRUE(legal_in(Start, out[i].substr(9))) << out[i];
      }
    }
    EXPECT_EQ(e.wait_exit(), 0);
    EXPECT_EQ(e.error_text(), "");
  }
}

// Part of a line written while a search runs, the rest held back: the search
// goes on to its own end (it must not wait in the reader for the newline),
// and the line runs once it is whole.
TEST_F(BadInput, LineCutShortDuringASearchDoesNotHoldItUp) {
  ASSERT_TRUE(e.send_lines({"setoption name Verbose value false", "go movetime 200"}));
  ASSERT_TRUE(e.send_raw("isre"));
  ASSERT_TRUE(e.read_until(prefix("bestmove ")));
  ASSERT_TRUE(e.send_raw("ady\n"));
  ASSERT_TRUE(e.expect_line("readyok"));
  e.close_input();
  EXPECT_EQ(e.wait_exit(), 0);
}

}  // namespace
