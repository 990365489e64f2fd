// Plays games between two UCI engines through pipes, as a match interface
// would, with the engine's own move generator as referee: every "bestmove"
// must be a legal move, the wall-clock game clocks must not run out, and an
// engine that dies or stops answering is caught. Exit status 1 on any fault.
//
//   selfplay [--games N] [--time MS] [--inc MS] [--engine1 PATH] [--engine2 PATH]
//            [--jobs J] [--pgn FILE] [--seed S] [--margin MS] [--hash MB]
//            [--max-plies P]
//
// Both engines default to the quillfeint next to the tools directory. Game
// pairs share an opening (a fixed line, then random plies from the seed) with
// colours swapped; results are counted for engine1.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bitboard/bitboard.h"
#include "bitboard/zobrist.h"
#include "board/board.h"
#include "eval/psq.h"
#include "frontend/commands.h"
#include "movegen/movegen.h"
#include "movegen/notation.h"

namespace {

int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

struct Settings {
  int games = 10;
  int64_t time = 1000, inc = 10, margin = 2000;
  std::string engine[2];
  int jobs = 1;
  std::string pgn;
  uint64_t seed = 1;
  int hash = 16;
  int max_plies = 600;
};

// One engine process behind two pipes.
class Engine {
 public:
  ~Engine() { stop(); }

  bool start(const std::string &path) {
    int to[2], from[2];
    if (pipe2(to, O_CLOEXEC) != 0) return false;
    if (pipe2(from, O_CLOEXEC) != 0) {
      close(to[0]);
      close(to[1]);
      return false;
    }
    pid_ = fork();
    if (pid_ == 0) {
      dup2(to[0], 0);
      dup2(from[1], 1);
      int null = open("/dev/null", O_WRONLY);
      if (null >= 0) dup2(null, 2);
      execl(path.c_str(), path.c_str(), (char *)nullptr);
      _exit(127);
    }
    close(to[0]);
    close(from[1]);
    in_ = to[1];
    out_ = from[0];
    eof_ = false;
    buf_.clear();
    if (pid_ < 0) {
      stop();
      return false;
    }
    return true;
  }

  bool send(const std::string &line) {
    std::string s = line + "\n";
    for (size_t done = 0; done < s.size();) {
      ssize_t n = write(in_, s.data() + done, s.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      done += size_t(n);
    }
    return true;
  }

  enum Read { LINE, TIMEOUT, END };
  // The next output line, waiting until the deadline (milliseconds).
  Read read_line(std::string *line, int64_t deadline) {
    for (;;) {
      size_t nl = buf_.find('\n');
      if (nl != std::string::npos) {
        *line = buf_.substr(0, nl);
        buf_.erase(0, nl + 1);
        if (!line->empty() && line->back() == '\r') line->pop_back();
        return LINE;
      }
      if (eof_) return END;
      int64_t left = deadline - now_ms();
      if (left <= 0) return TIMEOUT;
      pollfd p{out_, POLLIN, 0};
      int r = poll(&p, 1, int(std::min<int64_t>(left, 1000)));
      if (r < 0 && errno != EINTR) return END;
      if (r > 0) {
        char chunk[4096];
        ssize_t n = read(out_, chunk, sizeof chunk);
        if (n <= 0)
          eof_ = true;
        else
          buf_.append(chunk, size_t(n));
      }
    }
  }

  // Reads until a line that starts with want; false on timeout or end.
  bool wait_for(const std::string &want, int64_t timeout_ms, std::string *line = nullptr) {
    int64_t deadline = now_ms() + timeout_ms;
    std::string l;
    for (;;) {
      if (read_line(&l, deadline) != LINE) return false;
      if (l.rfind(want, 0) == 0) {
        if (line) *line = l;
        return true;
      }
    }
  }

  // How the process ended, once it has: "exit N" or "signal N".
  std::string status() {
    if (pid_ <= 0) return "not running";
    int st;
    pid_t r;
    int64_t deadline = now_ms() + 1000;  // its output has ended: it is exiting
    while ((r = waitpid(pid_, &st, WNOHANG)) == 0 && now_ms() < deadline) usleep(5000);
    if (r == 0) return "output closed, still running";
    pid_ = -1;
    if (WIFEXITED(st)) return "exit " + std::to_string(WEXITSTATUS(st));
    if (WIFSIGNALED(st)) return "signal " + std::to_string(WTERMSIG(st));
    return "ended";
  }

  void stop() {
    if (in_ >= 0) {
      send("quit");
      close(in_);
      in_ = -1;
    }
    if (pid_ > 0) {
      int64_t deadline = now_ms() + 2000;
      int st;
      while (waitpid(pid_, &st, WNOHANG) == 0) {
        if (now_ms() > deadline) {
          kill(pid_, SIGKILL);
          waitpid(pid_, &st, 0);
          break;
        }
        usleep(10000);
      }
      pid_ = -1;
    }
    if (out_ >= 0) {
      close(out_);
      out_ = -1;
    }
  }

  bool running() const { return pid_ > 0; }
  std::string name = "?";

 private:
  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  bool eof_ = false;
  std::string buf_;
};

std::mutex FenLock;  // load_fen works through one shared scratch board
std::mutex OutLock;

// Starts an engine and gets it ready; false with a fault text otherwise.
bool ready_engine(Engine *e, const std::string &path, const Settings &s, std::string *fault) {
  if (!e->running()) {
    if (!e->start(path)) {
      *fault = "cannot start " + path;
      return false;
    }
    std::string id;
    e->send("uci");
    int64_t deadline = now_ms() + 10000;
    std::string l;
    for (;;) {
      if (e->read_line(&l, deadline) != Engine::LINE) {
        *fault = "no \"uciok\" from " + path;
        return false;
      }
      if (l.rfind("id name ", 0) == 0) e->name = l.substr(8);
      if (l == "uciok") break;
    }
    e->send("setoption name Hash value " + std::to_string(s.hash));
  }
  e->send("ucinewgame");
  e->send("isready");
  if (!e->wait_for("readyok", 10000)) {
    *fault = "no \"readyok\" from " + path;
    return false;
  }
  return true;
}

const char *Openings[] = {
    "e2e4 e7e5 g1f3 b8c6", "d2d4 d7d5 c2c4 e7e6", "e2e4 c7c5 g1f3 d7d6", "d2d4 g8f6 c2c4 g7g6",
    "c2c4 e7e5 b1c3 g8f6", "e2e4 e7e6 d2d4 d7d5", "e2e4 c7c6 d2d4 d7d5", "g1f3 d7d5 g2g3 g8f6",
    "d2d4 d7d5 c1f4 g8f6", "e2e4 d7d5 e4d5 d8d5",
};

std::vector<std::string> split(const std::string &s) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < s.size()) {
    size_t end = s.find(' ', at);
    if (end == std::string::npos) end = s.size();
    if (end > at) out.push_back(s.substr(at, end - at));
    at = end + 1;
  }
  return out;
}

std::vector<move> legal_moves(const Board *b) {
  move list[MAX_MOVES];
  return std::vector<move>(list, gen_moves(b, list));
}

std::string coord(move m) {
  char t[6];
  move_to_string(m, t);
  return t;
}

// The engine's short notation made standard for PGN readers: O-O, K for the
// king, "=" before a promotion letter; mate marks are added by the caller.
std::string pgn_san(const Board *b, move m) {
  char t[8];
  move_to_san(b, m, t);
  std::string s = t;
  if (s.rfind("OOO", 0) == 0) return "O-O-O" + s.substr(3);
  if (s.rfind("OO", 0) == 0) return "O-O" + s.substr(2);
  if (b->piece_on[m.fsq] == KING) s = "K" + s;
  if (m.promotion != NO_PIECE) {
    size_t at = s.find_first_of("NBRQ", 1);
    if (at != std::string::npos) s = s.substr(0, at) + "=" + s.substr(at);
  }
  return s;
}

// Only kings, or kings and one minor piece, or bishops all on one colour.
bool dead_position(const Board *b) {
  bitboard heavy = 0, knights = 0, bishops = 0;
  for (int c = 0; c < 2; c++) {
    heavy |= b->piece_bb[c][PAWN] | b->piece_bb[c][ROOK] | b->piece_bb[c][QUEEN];
    knights |= b->piece_bb[c][KNIGHT];
    bishops |= b->piece_bb[c][BISHOP];
  }
  if (heavy) return false;
  int minors = std::popcount(knights) + std::popcount(bishops);
  if (minors <= 1) return true;
  const bitboard dark = 0xAA55AA55AA55AA55ull;
  return knights == 0 && ((bishops & dark) == bishops || (bishops & dark) == 0);
}

struct Game {
  int index = 0;
  int white = 0;  // which engine (0 = engine1) has white
  std::string result = "*";  // PGN result
  std::string reason;
  std::string fault;  // empty when the game was clean
  std::string opening;
  std::vector<std::string> san;
  int64_t elapsed_ms = 0;
};

std::string opening_for(int pair, uint64_t seed) {
  const int fixed = int(sizeof Openings / sizeof *Openings);
  if (pair < fixed) return Openings[pair];
  // Random plies, the same for both games of the pair.
  std::mt19937_64 rng(seed * 1000003 + uint64_t(pair));
  auto b = std::make_unique<Board>();
  {
    std::lock_guard<std::mutex> lock(FenLock);
    load_fen(b.get(), StartFen);
  }
  std::string line;
  for (int ply = 0; ply < 6; ply++) {
    std::vector<move> moves = legal_moves(b.get());
    if (moves.empty()) break;
    move m = moves[rng() % moves.size()];
    if (!line.empty()) line += ' ';
    line += coord(m);
    play(b.get(), m);
  }
  return line;
}

void play_game(Game *g, Engine engines[2], const Settings &s) {
  int64_t start = now_ms();
  auto board = std::make_unique<Board>();
  Board *b = board.get();
  {
    std::lock_guard<std::mutex> lock(FenLock);
    load_fen(b, StartFen);
  }
  const char *colour_name[2] = {"white", "black"};
  std::string moves;
  std::vector<uint64_t> keys = {get_key(b)};
  int64_t clock[2] = {s.time, s.time};
  auto finish = [&](const char *result, std::string reason) {
    g->result = result;
    g->reason = std::move(reason);
    g->elapsed_ms = now_ms() - start;
  };
  auto lose = [&](int side, std::string why, bool fault) {
    if (fault)
      g->fault = "engine" + std::to_string((side == WHITE ? g->white : 1 - g->white) + 1) + " (" +
                 colour_name[side] + ") " + why + " at ply " + std::to_string(keys.size());
    finish(side == WHITE ? "0-1" : "1-0", why);
  };

  for (const std::string &m : split(g->opening)) {
    g->san.push_back(pgn_san(b, string_to_move(b, m.c_str())));
    play_move_text(b, m.c_str());
    moves += " " + m;
    keys.push_back(get_key(b));
  }

  for (int ply = 0;; ply++) {
    std::vector<move> legal = legal_moves(b);
    int us = b->turn;
    if (legal.empty()) {
      if (b->st->checkers) {
        if (!g->san.empty() && g->san.back().back() == '+') g->san.back().back() = '#';
        return finish(us == WHITE ? "0-1" : "1-0", "checkmate");
      }
      return finish("1/2-1/2", "stalemate");
    }
    if (dead_position(b)) return finish("1/2-1/2", "insufficient material");
    if (b->st->rule50 >= 100) return finish("1/2-1/2", "fifty moves");
    int seen = 0;
    for (int d = 0; d <= b->st->rule50 && d < int(keys.size()); d += 2)
      if (keys[keys.size() - 1 - d] == keys.back()) seen++;
    if (seen >= 3) return finish("1/2-1/2", "threefold repetition");
    if (int(keys.size()) > s.max_plies) return finish("1/2-1/2", "move limit");

    Engine &e = engines[us == WHITE ? g->white : 1 - g->white];
    char go[160];
    snprintf(go, sizeof go, "go wtime %lld btime %lld winc %lld binc %lld", (long long)clock[WHITE],
             (long long)clock[BLACK], (long long)s.inc, (long long)s.inc);
    e.send("position startpos" + (moves.empty() ? "" : " moves" + moves));
    int64_t t0 = now_ms();
    e.send(go);
    std::string line;
    Engine::Read r;
    for (;;) {
      r = e.read_line(&line, t0 + clock[us] + s.margin);
      if (r != Engine::LINE || line.rfind("bestmove ", 0) == 0) break;
    }
    int64_t used = now_ms() - t0;
    if (r == Engine::TIMEOUT) {
      e.stop();
      return lose(us, "hung: no bestmove within its clock and " + std::to_string(s.margin) + " ms",
                  true);
    }
    if (r == Engine::END) {
      std::string st = e.status();
      e.stop();
      return lose(us, "crashed (" + st + ")", true);
    }
    clock[us] -= used;
    if (clock[us] < 0) return lose(us, "lost on time (" + std::to_string(used) + " ms)", true);
    clock[us] += s.inc;

    std::vector<std::string> words = split(line);
    std::string text = words.size() > 1 ? words[1] : "";
    move chosen = NoMove;
    bool found = false;
    for (move m : legal)
      if (coord(m) == text) {
        chosen = m;
        found = true;
      }
    if (!found) return lose(us, "played the illegal move \"" + text + "\"", true);
    g->san.push_back(pgn_san(b, chosen));
    keep_stack_room(b, 8);
    play(b, chosen);
    moves += " " + text;
    keys.push_back(get_key(b));
  }
}

void write_pgn(const std::vector<Game> &games, const Settings &s, const std::string names[2]) {
  FILE *f = fopen(s.pgn.c_str(), "w");
  if (!f) {
    fprintf(stderr, "selfplay: cannot write %s\n", s.pgn.c_str());
    return;
  }
  for (const Game &g : games) {
    fprintf(f, "[Event \"selfplay %lld+%lld ms\"]\n[Round \"%d\"]\n", (long long)s.time,
            (long long)s.inc, g.index + 1);
    fprintf(f, "[White \"%s\"]\n[Black \"%s\"]\n", names[g.white].c_str(),
            names[1 - g.white].c_str());
    fprintf(f, "[Result \"%s\"]\n[Termination \"%s\"]\n\n", g.result.c_str(), g.reason.c_str());
    std::string text;
    for (size_t i = 0; i < g.san.size(); i++) {
      if (i % 2 == 0) text += std::to_string(i / 2 + 1) + ". ";
      text += g.san[i] + " ";
    }
    text += g.result;
    // Lines of at most 80 characters.
    size_t col = 0;
    for (const std::string &w : split(text)) {
      if (col + w.size() + 1 > 80) {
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
  }
  fclose(f);
}

bool parse_args(int argc, char **argv, Settings *s) {
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    if (i + 1 >= argc) {
      fprintf(stderr, "selfplay: \"%s\" needs a value\n", a.c_str());
      return false;
    }
    std::string v = argv[++i];
    if (a == "--games") s->games = atoi(v.c_str());
    else if (a == "--time") s->time = atoll(v.c_str());
    else if (a == "--inc") s->inc = atoll(v.c_str());
    else if (a == "--margin") s->margin = atoll(v.c_str());
    else if (a == "--engine1") s->engine[0] = v;
    else if (a == "--engine2") s->engine[1] = v;
    else if (a == "--jobs") s->jobs = std::max(1, atoi(v.c_str()));
    else if (a == "--pgn") s->pgn = v;
    else if (a == "--seed") s->seed = strtoull(v.c_str(), nullptr, 10);
    else if (a == "--hash") s->hash = atoi(v.c_str());
    else if (a == "--max-plies") s->max_plies = atoi(v.c_str());
    else {
      fprintf(stderr, "selfplay: unknown argument \"%s\"\n", a.c_str());
      return false;
    }
  }
  return s->games > 0 && s->time > 0;
}

}  // namespace

int main(int argc, char **argv) {
  signal(SIGPIPE, SIG_IGN);
  init_bitboard();
  init_psq();
  init_zobrist();

  Settings s;
  std::string self = argv[0];
  std::string dir = self.find('/') == std::string::npos ? "." : self.substr(0, self.rfind('/'));
  s.engine[0] = s.engine[1] = dir + "/../quillfeint";
  if (!parse_args(argc, argv, &s)) {
    fprintf(stderr,
            "usage: selfplay [--games N] [--time MS] [--inc MS] [--engine1 PATH] [--engine2 PATH]\n"
            "                [--jobs J] [--pgn FILE] [--seed S] [--margin MS] [--hash MB]"
            " [--max-plies P]\n");
    return 2;
  }

  std::vector<Game> games(size_t(s.games));
  for (int i = 0; i < s.games; i++) {
    games[i].index = i;
    games[i].white = i % 2;
    games[i].opening = opening_for(i / 2, s.seed);
  }
  std::string names[2] = {s.engine[0], s.engine[1]};
  std::atomic<int> next{0};
  int64_t start = now_ms();

  auto worker = [&]() {
    Engine engines[2];
    for (int i; (i = next++) < s.games;) {
      Game &g = games[i];
      std::string fault;
      for (int k = 0; k < 2 && fault.empty(); k++)
        if (!ready_engine(&engines[k], s.engine[k], s, &fault)) engines[k].stop();
      if (!fault.empty()) {
        g.fault = fault;
        g.reason = "engine not ready";
      } else {
        play_game(&g, engines, s);
      }
      std::lock_guard<std::mutex> lock(OutLock);
      for (int k = 0; k < 2; k++)
        if (engines[k].name != "?") names[k] = engines[k].name;
      printf("game %d: %s (engine%d) - %s (engine%d): %s %s%s%s\n", i + 1,
             names[g.white].c_str(), g.white + 1, names[1 - g.white].c_str(), 2 - g.white,
             g.result.c_str(), g.reason.c_str(), g.fault.empty() ? "" : "  FAULT: ",
             g.fault.c_str());
      fflush(stdout);
    }
  };
  std::vector<std::thread> pool;
  for (int j = 0; j < std::min(s.jobs, s.games); j++) pool.emplace_back(worker);
  for (std::thread &t : pool) t.join();

  int win = 0, draw = 0, loss = 0;
  std::vector<const Game *> faults;
  for (const Game &g : games) {
    if (!g.fault.empty()) faults.push_back(&g);
    if (g.result == "1/2-1/2") draw++;
    else if (g.result == (g.white == 0 ? "1-0" : "0-1")) win++;
    else if (g.result != "*") loss++;
  }
  printf("\n%d games at %lld+%lld ms in %.1f s, %d at a time\n", s.games, (long long)s.time,
         (long long)s.inc, (now_ms() - start) / 1000.0, std::min(s.jobs, s.games));
  printf("engine1 %s: +%d =%d -%d against engine2 %s\n", names[0].c_str(), win, draw, loss,
         names[1].c_str());
  printf("faults: %zu\n", faults.size());
  for (const Game *g : faults) printf("  game %d: %s\n", g->index + 1, g->fault.c_str());
  if (!s.pgn.empty()) write_pgn(games, s, names);
  return faults.empty() ? 0 : 1;
}
