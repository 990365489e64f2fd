#include "frontend/info_lines.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "core/io.h"
#include "frontend/options.h"
#include "movegen/notation.h"
#include "search/report.h"

namespace {

// A line being written: text appended with printf formats, cut (never
// overrun) at the buffer's end. The longest line, 128 moves of five
// characters and the counters, fits with room to spare.
struct LineText {
  char text[1536];
  size_t used = 0;

  [[gnu::format(printf, 2, 3)]] void add(const char *fmt, ...) {
    if (used >= sizeof text) return;
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(text + used, sizeof text - used, fmt, ap);
    va_end(ap);
    if (n > 0) used = std::min(sizeof text, used + size_t(n));
  }
};

void add_score(LineText *out, const SearchReport &r) {
  if (is_mate_score(r.score))
    out->add("score mate %d", mate_in_moves(r.score));
  else
    out->add("score cp %d", r.score);
}

void add_wdl(LineText *out, const SearchReport &r) {
  if (r.has_wdl) out->add(" wdl %d %d %d", r.wdl[0], r.wdl[1], r.wdl[2]);
}

void add_line(LineText *out, const SearchReport &r) {
  out->add(" pv");
  for (int i = 0; i < r.length; i++) {
    char m[6];
    move_to_string(r.line[i], m);
    out->add(" %s", m);
  }
}

void add_score_line(LineText *out, const SearchReport &r) {
  out->add("info ");
  if (r.multipv > 0) out->add("multipv %d ", r.multipv);
  add_score(out, r);
  add_wdl(out, r);
  out->add(" depth %d nodes %llu", r.depth, (unsigned long long)r.nodes);
  if (r.tbhits > 0) out->add(" tbhits %llu", (unsigned long long)r.tbhits);
  out->add(" time %lld", (long long)r.time);
  add_line(out, r);
}

// Analysis mode: every field, in the order interfaces usually show them, the
// line numbered also when it is the only one.
void add_analysis_line(LineText *out, const SearchReport &r) {
  out->add("info depth %d seldepth %d multipv %d ", r.depth, r.seldepth, r.multipv > 0 ? r.multipv : 1);
  add_score(out, r);
  if (r.bound == ScoreBound::Lower) out->add(" lowerbound");
  if (r.bound == ScoreBound::Upper) out->add(" upperbound");
  add_wdl(out, r);
  out->add(" nodes %llu nps %llu hashfull %d", (unsigned long long)r.nodes, (unsigned long long)r.nps,
           r.hashfull);
  if (r.tbhits > 0) out->add(" tbhits %llu", (unsigned long long)r.tbhits);
  out->add(" time %lld", (long long)r.time);
  add_line(out, r);
}

}  // namespace

void print_report(const SearchReport &r) {
  LineText out;
  switch (r.kind) {
    case ReportKind::Score:
      if (AnalyseMode)
        add_analysis_line(&out, r);
      else
        add_score_line(&out, r);
      break;
    case ReportKind::Depth:
      out.add("info depth %d", r.depth);
      break;
    case ReportKind::CurrMove: {
      char m[6];
      move_to_string(r.currmove, m);
      out.add("info currmove %s currmovenumber %d", m, r.currmovenumber);
      break;
    }
    case ReportKind::Totals:
      out.add("info depth %d seldepth %d nodes %llu nps %llu hashfull %d time %lld", r.depth, r.seldepth,
              (unsigned long long)r.nodes, (unsigned long long)r.nps, r.hashfull, (long long)r.time);
      break;
  }
  // A line cut at the buffer's end still ends as a line.
  if (out.used >= sizeof out.text) out.used = sizeof out.text - 1;
  out.text[out.used] = '\0';
  my_send("%s\n", out.text);
}
