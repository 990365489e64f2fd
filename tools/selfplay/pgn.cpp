/*
 * Turns one played game into PGN text and appends it to an open stream. The tags are printed
 * directly, while moves, evals, the reason and the result are first joined into one string, then
 * split at blanks and refilled into lines. Engine names and the reason go through escaping
 * helpers, so that their text cannot close a tag or comment early.
 */
#include "pgn.h"

#include <ctime>

#include "common.h"

namespace selfplay {

namespace {

// A PGN tag value: backslashes and quotes escaped.
std::string pgn_tag(const std::string &s) {
  std::string out;
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    // The cast keeps bytes above 127, as in UTF-8 names, from counting as negative and turning
    // into blanks where char is signed.
    out += (unsigned char)c < ' ' ? ' ' : c;
  }
  return out;
}

// A PGN comment: it ends at the first "}", so none may appear inside.
std::string pgn_comment(const std::string &s) {
  std::string out;
  for (char c : s) out += c == '{' || c == '}' ? '|' : (unsigned char)c < ' ' ? ' ' : c;
  return out;
}

// Milliseconds as seconds for the TimeControl tag: 1000 -> 1, 10 -> 0.01.
std::string seconds(int64_t ms) {
  char t[32];
  snprintf(t, sizeof t, "%lld.%03lld", (long long)(ms / 1000), (long long)(ms % 1000));
  // The point stops the stripping of zeros: 10000 ms gives "10.000", then "10.", then "10", while
  // 1500 ms gives "1.5".
  std::string s = t;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

void write_pgn_game(FILE *f, const Game &g, const Settings &s, const std::string names[2],
                    const std::string &date) {
  fprintf(f, "[Event \"selfplay %lld+%lld ms\"]\n[Site \"?\"]\n[Date \"%s\"]\n[Round \"%d\"]\n",
          (long long)s.time, (long long)s.inc, date.c_str(), g.index + 1);
  fprintf(f, "[White \"%s\"]\n[Black \"%s\"]\n[Result \"%s\"]\n", pgn_tag(names[g.white]).c_str(),
          pgn_tag(names[1 - g.white]).c_str(), g.result.c_str());
  if (s.chess960) fprintf(f, "[Variant \"Chess960\"]\n");
  if (!g.opening.fen.empty()) fprintf(f, "[SetUp \"1\"]\n[FEN \"%s\"]\n", g.opening.fen.c_str());
  fprintf(f, "[TimeControl \"%s+%s\"]\n[Termination \"%s\"]\n\n", seconds(s.time).c_str(),
          seconds(s.inc).c_str(), g.termination.c_str());
  std::string text;
  int number = g.first_move;
  bool white = !g.black_first;
  for (size_t i = 0; i < g.san.size(); i++) {
    // Black's move carries a number only when it opens the game, as in "12... Kd7".
    if (white) text += std::to_string(number) + ". ";
    else if (i == 0) text += std::to_string(number) + "... ";
    text += g.san[i] + " ";
    if (s.scores && !g.evals[i].empty()) {
      text += "{[%eval ";
      text += g.evals[i];
      text += "]} ";
    }
    if (!white) number++;
    white = !white;
  }
  if (!g.reason.empty()) text += '{' + pgn_comment(g.reason) + "} ";
  text += g.result;
  size_t col = 0;
  for (const std::string &w : split(text)) {
    // The 1 is the blank before the word: at column 70 a word of 9 still fits, one of 10 starts a
    // new line.
    if (col > 0 && col + w.size() + 1 > 80) {
      fputc('\n', f);
      col = 0;
    } else if (col > 0) {
      fputc(' ', f);
      col++;
    }
    fputs(w.c_str(), f);
    col += w.size();
  }
  fputs("\n\n", f);
  fflush(f);
}

std::string pgn_date() {
  time_t t = time(nullptr);
  tm local{};
  char out[16] = "????.??.??";
  if (localtime_r(&t, &local)) strftime(out, sizeof out, "%Y.%m.%d", &local);
  return out;
}

}  // namespace selfplay
