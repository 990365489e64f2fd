// What the search tells the front end: one record per line it reports. The
// search fills it and sends it down its one report path; the front end's
// receiver (its printer) decides what of it to write, so the search itself
// prints nothing.
#pragma once

#include <cstdint>

#include "core/score.h"
#include "core/types.h"

struct SearchWorker;

enum class ReportKind : uint8_t {
  Score,     // a score line: score, depth, nodes, time and the line
  Depth,     // an iteration starts: depth only
  CurrMove,  // the root move the main worker starts searching
  Totals,    // the whole search's totals, right before "bestmove"
};

// Which side of the true score a root score lies on: Lower and Upper when
// the score left its aspiration window (fail high, fail low).
enum class ScoreBound : uint8_t { Exact, Lower, Upper };

// Layout: each kind has its constructor, which fills what every record of
// that kind carries; the other fields stay zero. A score line's builder
// then adds what it has: the line (length moves, the principal variation
// from the root), a bound, the win/draw/loss estimate, and in analysis mode
// seldepth, nps and hashfull. score is on the search's scale (mate scores
// as is_mate_score tells them); multipv is the line's number from 1, or 0
// for the single unnumbered line of a one-line search; hashfull is
// permille, -1 when not measured; time is milliseconds since the search
// started.
struct SearchReport {
  static SearchReport score_line(int depth, int multipv, int score, uint64_t nodes, uint64_t tbhits,
                                 int64_t time) {
    SearchReport r(ReportKind::Score);
    r.depth = depth, r.multipv = multipv, r.score = score;
    r.nodes = nodes, r.tbhits = tbhits, r.time = time;
    return r;
  }
  static SearchReport depth_line(int depth) {
    SearchReport r(ReportKind::Depth);
    r.depth = depth;
    return r;
  }
  static SearchReport root_move(move m, int number) {
    SearchReport r(ReportKind::CurrMove);
    r.currmove = m, r.currmovenumber = number;
    return r;
  }
  static SearchReport totals(int depth, int seldepth, uint64_t nodes, uint64_t nps, int hashfull,
                             int64_t time) {
    SearchReport r(ReportKind::Totals);
    r.depth = depth, r.seldepth = seldepth, r.nodes = nodes, r.nps = nps, r.hashfull = hashfull;
    r.time = time;
    return r;
  }

  ReportKind kind;
  int depth = 0;
  int seldepth = 0;  // 0 when not known
  int multipv = 0;
  int score = 0;
  ScoreBound bound = ScoreBound::Exact;
  bool has_wdl = false;
  int wdl[3] = {0, 0, 0};  // win, draw, loss for the side to move, permille
  uint64_t nodes = 0;
  uint64_t nps = 0;
  uint64_t tbhits = 0;
  int hashfull = -1;
  int64_t time = 0;
  move currmove = NoMove;
  int currmovenumber = 0;
  int length = 0;
  move line[MAX_PLY + 1];

 private:
  explicit SearchReport(ReportKind k) : kind(k) {}
};

// The front end's receiver of every report, installed at start-up (null, as
// at first: a silent search). Never changed during a search.
void install_report_receiver(void (*receiver)(const SearchReport &r));

// The one report path of the search: hands r, a report of worker w, to the
// receiver. Only the main worker reports; progress lines (the depth and root
// move kinds) only while progress lines are on, a root move's only once the
// worker has searched more than 65535 nodes, when it is worth its output.
void send_report(const SearchWorker *w, const SearchReport &r);
