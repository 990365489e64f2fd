#include "openings.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

#include "common.h"
#include "movegen/notation.h"
#include "rules.h"

namespace selfplay {

namespace {

// The first moves of the first ten pairs.
const char *Openings[] = {
    "e2e4 e7e5 g1f3 b8c6", "d2d4 d7d5 c2c4 e7e6", "e2e4 c7c5 g1f3 d7d6", "d2d4 g8f6 c2c4 g7g6",
    "c2c4 e7e5 b1c3 g8f6", "e2e4 e7e6 d2d4 d7d5", "e2e4 c7c6 d2d4 d7d5", "g1f3 d7d5 g2g3 g8f6",
    "d2d4 d7d5 c1f4 g8f6", "e2e4 d7d5 e4d5 d8d5",
};

// Whether s is a FEN's move counter: one to five digits.
bool is_number(const std::string &s) {
  return !s.empty() && s.size() <= 5 && s.find_first_not_of("0123456789") == std::string::npos;
}

// Chess960 start position number n (0..959) in the usual numbering, where
// 518 is the standard set-up: n gives in turn the light-squared bishop's
// file, the dark-squared one's, the queen's among the six squares left and
// the knights' pair among the five left; rook, king and rook take the last
// three. The castling field names the rooks' files (HAha) or, with kqkq
// set, says KQkq.
std::string chess960_start(int n, bool kqkq) {
  char rank[9] = "........";
  rank[2 * (n % 4) + 1] = 'B';
  n /= 4;
  rank[2 * (n % 4)] = 'B';
  n /= 4;
  auto nth_empty = [&](int k) {
    for (int f = 0; f < 8; f++)
      if (rank[f] == '.' && k-- == 0) return f;
    return -1;  // not reached: k is below the number of empty squares
  };
  rank[nth_empty(n % 6)] = 'Q';
  n /= 6;
  static const int Knights[10][2] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 2},
                                     {1, 3}, {1, 4}, {2, 3}, {2, 4}, {3, 4}};
  // The second knight's index counts the squares left once the first is placed.
  rank[nth_empty(Knights[n][0])] = 'N';
  rank[nth_empty(Knights[n][1] - 1)] = 'N';
  for (char piece : {'R', 'K', 'R'}) rank[nth_empty(0)] = piece;
  std::string white = rank, black = white, rights;
  for (char &c : black) c = char(c - 'A' + 'a');
  for (int f = 7; f >= 0; f--)
    if (rank[f] == 'R') rights += char('A' + f);
  rights = kqkq ? "KQ" : rights;
  std::string lower = rights;
  for (char &c : lower) c = char(c - 'A' + 'a');
  return black + "/pppppppp/8/8/8/8/PPPPPPPP/" + white + " w " + rights + lower + " - 0 1";
}

}  // namespace

bool read_openings(const std::string &path, bool chess960, std::vector<std::string> *out) {
  FILE *f = fopen(path.c_str(), "r");
  if (!f) {
    fprintf(stderr, "selfplay: cannot read \"%s\"\n", path.c_str());
    return false;
  }
  auto b = std::make_unique<Board>();
  char *buf = nullptr;
  size_t cap = 0;
  bool ok = true;
  for (int number = 1; ok && getline(&buf, &cap, f) != -1; number++) {
    std::string line = buf;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    std::vector<std::string> w = split(line);
    if (w.empty() || w[0][0] == '#') continue;
    std::string fen;
    for (size_t i = 0; i < 4 && i < w.size(); i++) fen += (i ? " " : "") + w[i];
    if (w.size() < 4 || !load_fen(b.get(), fen.c_str(), chess960)) {
      fprintf(stderr, "selfplay: line %d of \"%s\" holds no playable position: \"%s\"\n", number,
              path.c_str(), line.c_str());
      ok = false;
      break;
    }
    char text[82];
    write_fen(b.get(), text);
    bool counters = w.size() >= 6 && is_number(w[4]) && is_number(w[5]);
    out->push_back(std::string(text) + (counters ? " " + w[4] + " " + w[5] : " 0 1"));
  }
  free(buf);
  fclose(f);
  if (ok && out->empty()) {
    fprintf(stderr, "selfplay: no position in \"%s\"\n", path.c_str());
    ok = false;
  }
  return ok;
}

Opening opening_for(int pair, uint64_t seed, bool chess960, const std::vector<std::string> &starts) {
  if (!starts.empty()) return {starts[size_t(pair) % starts.size()], ""};
  // Another start position for each pair (389 is prime to 960), from the seed.
  if (chess960) return {chess960_start(int((seed * 7919 + uint64_t(pair) * 389) % 960), pair % 2), ""};
  const int fixed = int(sizeof Openings / sizeof *Openings);
  if (pair < fixed) return {"", Openings[pair]};
  // Random plies, the same for both games of the pair.
  std::mt19937_64 rng(seed * 1000003 + uint64_t(pair));
  auto b = std::make_unique<Board>();
  set_up(b.get(), "", false);
  std::string line;
  for (int ply = 0; ply < 6; ply++) {
    std::vector<move> moves = legal_moves(b.get());
    if (moves.empty()) break;
    move m = moves[rng() % moves.size()];
    if (!line.empty()) line += ' ';
    line += coord(m);
    play(b.get(), m);
  }
  return {"", line};
}

}  // namespace selfplay
