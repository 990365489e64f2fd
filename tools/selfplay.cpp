// Plays games between two UCI engines through pipes, as a match interface
// would, with the engine's own move generator as referee: every "bestmove"
// must be a legal move, the wall-clock game clocks must not run out, and an
// engine that dies or stops answering is caught. Exit status 1 on any fault.
//
//   selfplay [--games N] [--time MS] [--inc MS] [--engine1 PATH] [--engine2 PATH]
//            [--jobs J] [--pgn FILE] [--openings FILE] [--seed S] [--margin MS]
//            [--hash MB] [--max-plies P] [--ponder] [--option1 NAME=VALUE]
//            [--option2 NAME=VALUE] [--chess960]
//
// Both engines default to the quillfeint next to the tools directory. Game
// pairs share an opening with colours swapped: a fixed line, then random
// plies from the seed, or with --openings the positions of that file (one FEN
// or EPD line each) in turn. Results are counted for engine1. With --pgn each
// game is appended to FILE in standard PGN as soon as it ends. With --ponder
// both engines get "Ponder" on and ponder as under a GUI: after a "bestmove
// X ponder Y" the engine searches the position after Y with "go ponder" while
// its opponent thinks, then gets "ponderhit" if Y was played (its clock runs
// from then) or "stop" and a normal "go" if not (its clock runs from the
// "stop"). --option1/--option2 set an option of one engine; they may repeat.
// With --chess960 both engines get "UCI_Chess960" on, the referee plays
// Chess960 (castling written as the king onto its own rook), and each pair
// starts from another of the 960 start positions, its castling field in
// Shredder-FEN (HAha) for one pair and KQkq for the next; --openings
// positions are read as Chess960 ones.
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
#include <ctime>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "bitboard/bitboard.h"
#include "bitboard/zobrist.h"
#include "board/board.h"
#include "core/psq.h"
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
  std::string pgn, openings;
  uint64_t seed = 1;
  int hash = 16;
  int max_plies = 600;
  bool ponder = false;
  bool chess960 = false;
  std::vector<std::string> options[2];  // NAME=VALUE, for engine1 and engine2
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
      if (r > 0) read_chunk();
    }
  }

  // Reads what has arrived without waiting and drops the complete lines up
  // to the first "bestmove", which stays to be read. Returns END once the
  // output has ended, LINE when a "bestmove" is waiting, TIMEOUT otherwise.
  Read drain() {
    for (;;) {
      size_t at = 0;
      for (size_t nl; (nl = buf_.find('\n', at)) != std::string::npos; at = nl + 1)
        if (buf_.compare(at, 9, "bestmove ") == 0) {
          buf_.erase(0, at);
          return LINE;
        }
      buf_.erase(0, at);
      if (eof_) return END;
      pollfd p{out_, POLLIN, 0};
      if (poll(&p, 1, 0) <= 0) return TIMEOUT;
      read_chunk();
    }
  }

  // One read of what the engine wrote, appended to the buffer; a read that
  // gets nothing means the output has ended.
  void read_chunk() {
    char chunk[4096];
    ssize_t n = read(out_, chunk, sizeof chunk);
    if (n <= 0)
      eof_ = true;
    else
      buf_.append(chunk, size_t(n));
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
std::mutex OutLock;  // the console report and the PGN file

// Starts an engine and gets it ready; false with a fault text otherwise.
bool ready_engine(Engine *e, int which, const Settings &s, std::string *fault) {
  const std::string &path = s.engine[which];
  if (!e->running()) {
    if (!e->start(path)) {
      *fault = "cannot start " + path;
      return false;
    }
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
    if (s.ponder) e->send("setoption name Ponder value true");
    if (s.chess960) e->send("setoption name UCI_Chess960 value true");
    for (const std::string &o : s.options[which]) {
      size_t eq = o.find('=');
      e->send("setoption name " + o.substr(0, eq) + " value " + o.substr(eq + 1));
    }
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

// Words separated by spaces or tabs.
std::vector<std::string> split(const std::string &s) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < s.size()) {
    size_t end = s.find_first_of(" \t", at);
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

// The legal move whose coordinate text is text, or NoMove.
move find_move(const std::vector<move> &legal, const std::string &text) {
  for (move m : legal)
    if (coord(m) == text) return m;
  return NoMove;
}

// Plays the legal move m on b and returns it in standard algebraic notation:
// O-O and O-O-O, the K of the king, the file, rank or both where another
// piece of the kind could also go there, "=" before a promotion, and "+" or
// "#" after. The engine's own short notation is a diagnostic form that PGN
// readers do not accept, so it is not used here.
std::string play_san(Board *b, move m, const std::vector<move> &legal) {
  static const char Letter[] = "PNBRQK";
  const int piece = b->piece_on[m.fsq];
  const bool capture = m.ep || b->piece_on[m.tsq] != NO_PIECE;
  const char file = char('a' + (m.fsq & 7)), rank = char('1' + (m.fsq >> 3));
  std::string s;
  // Castling: the king's two-file move, or in Chess960 the king onto its rook.
  if (piece == KING &&
      (m.tsq == m.fsq + 2 || m.tsq == m.fsq - 2 || (b->all_bb[b->turn] & Bit[m.tsq]))) {
    s = m.tsq > m.fsq ? "O-O" : "O-O-O";
  } else {
    if (piece == PAWN) {
      if (capture) s = {file, 'x'};
    } else {
      s = Letter[piece];
      bool rival = false, same_file = false, same_rank = false;
      for (move o : legal)
        if (o.tsq == m.tsq && o.fsq != m.fsq && b->piece_on[o.fsq] == piece) {
          rival = true;
          same_file |= (o.fsq & 7) == (m.fsq & 7);
          same_rank |= (o.fsq >> 3) == (m.fsq >> 3);
        }
      if (rival && !same_file) {
        s += file;
      } else if (rival && !same_rank) {
        s += rank;
      } else if (rival) {
        s += {file, rank};
      }
      if (capture) s += 'x';
    }
    s += {char('a' + (m.tsq & 7)), char('1' + (m.tsq >> 3))};
    if (m.promotion != NO_PIECE) s += {'=', Letter[m.promotion]};
  }
  keep_stack_room(b, 8);
  play(b, m);
  if (b->st->checkers) s += legal_moves(b).empty() ? '#' : '+';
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

bool is_number(const std::string &s) {
  return !s.empty() && s.size() <= 5 && s.find_first_not_of("0123456789") == std::string::npos;
}

// Sets b up from a full FEN (the initial position when fen is empty), as a
// Chess960 position when chess960 is set, and returns its full-move number.
// The board reads four fields only, so the half-move clock is set here for
// the referee's fifty-move count.
int set_up(Board *b, const std::string &fen, bool chess960) {
  std::vector<std::string> f = split(fen);
  {
    std::lock_guard<std::mutex> lock(FenLock);
    load_fen(b, fen.empty() ? StartFen : fen.c_str(), chess960);
  }
  if (f.size() < 6) return 1;
  b->st->rule50 = std::min(atoi(f[4].c_str()), 100);
  return std::max(atoi(f[5].c_str()), 1);
}

// The positions of an openings file as full FENs: one FEN or EPD line each
// (EPD operations after the fourth field are dropped; the move counters are
// kept when the line has them), blank lines and "#" lines skipped. False, after
// a message, when the file cannot be read or a line holds no playable position.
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

// A start position (empty fen: the initial one) and the coordinate moves
// played from it before the engines take over.
struct Opening {
  std::string fen, moves;
};

struct Game {
  int index = 0;
  int white = 0;  // which engine (0 = engine1) has white
  Opening opening;
  std::string result = "*";                  // PGN result
  std::string termination = "unterminated";  // PGN Termination tag value
  std::string reason;                        // how it ended, for the report and the PGN
  std::string fault;                         // empty when the game was clean
  std::vector<std::string> san;
  int ponders = 0, hits = 0;  // "go ponder" searches, and those ended by a ponderhit
  int first_move = 1;  // full-move number of the first ply
  bool black_first = false;
  int64_t elapsed_ms = 0;
};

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

// The pondering state of one engine.
struct Ponder {
  std::string pending;  // the reply it named with its last move, not yet pondered on
  std::string move;     // the reply it is pondering on
  bool active = false;  // a "go ponder" runs
  bool thinking = false;  // a "go" on the game's clock runs
};

void play_moves(Game *g, Engine engines[2], const Settings &s, Ponder ponder[2]) {
  int64_t start = now_ms();
  auto board = std::make_unique<Board>();
  Board *b = board.get();
  g->first_move = set_up(b, g->opening.fen, s.chess960);
  g->black_first = b->turn == BLACK;
  const char *colour[2] = {"White", "Black"};
  std::string position =
      g->opening.fen.empty() ? "position startpos" : "position fen " + g->opening.fen;
  std::string moves;
  std::vector<uint64_t> keys = {get_key(b)};
  int64_t clock[2] = {s.time, s.time};
  auto finish = [&](const char *result, const char *termination, std::string reason) {
    g->result = result;
    g->termination = termination;
    g->reason = std::move(reason);
    g->elapsed_ms = now_ms() - start;
  };
  // A fault of the side to move: it loses the game, and the match reports it.
  auto forfeit = [&](int side, const char *termination, const std::string &what) {
    int engine = side == WHITE ? g->white : 1 - g->white;
    g->fault = "engine" + std::to_string(engine + 1) + " (" + colour[side] + ") " + what +
               " at ply " + std::to_string(keys.size());
    finish(side == WHITE ? "0-1" : "1-0", termination,
           colour[side] + std::string("'s engine ") + what);
  };
  auto play_text = [&](const std::vector<move> &legal, move m, const std::string &text) {
    g->san.push_back(play_san(b, m, legal));
    moves += (moves.empty() ? " moves " : " ") + text;
    keys.push_back(get_key(b));
  };

  for (const std::string &text : split(g->opening.moves)) {
    std::vector<move> legal = legal_moves(b);
    play_text(legal, find_move(legal, text), text);
  }

  for (;;) {
    std::vector<move> legal = legal_moves(b);
    int us = b->turn;
    if (legal.empty()) {
      if (b->st->checkers)
        return finish(us == WHITE ? "0-1" : "1-0", "normal",
                      colour[us ^ 1] + std::string(" mates"));
      return finish("1/2-1/2", "normal", "Draw by stalemate");
    }
    if (dead_position(b)) return finish("1/2-1/2", "normal", "Draw by insufficient material");
    if (b->st->rule50 >= 100) return finish("1/2-1/2", "normal", "Draw by the fifty-move rule");
    int seen = 0;
    for (int d = 0; d <= b->st->rule50 && d < int(keys.size()); d += 2)
      if (keys[keys.size() - 1 - d] == keys.back()) seen++;
    if (seen >= 3) return finish("1/2-1/2", "normal", "Draw by threefold repetition");
    if (int(keys.size()) > s.max_plies)
      return finish("1/2-1/2", "adjudication",
                    "Draw adjudicated after " + std::to_string(keys.size() - 1) + " plies");

    const int mover = us == WHITE ? g->white : 1 - g->white;
    Engine &e = engines[mover];
    auto clocks = [&]() {
      char t[160];
      snprintf(t, sizeof t, "wtime %lld btime %lld winc %lld binc %lld", (long long)clock[WHITE],
               (long long)clock[BLACK], (long long)s.inc, (long long)s.inc);
      return std::string(t);
    };
    // The engine that has just moved ponders on the reply it named, as a GUI
    // lets it once its move is on the board.
    const int other = 1 - mover;
    if (!ponder[other].pending.empty()) {
      ponder[other].move = ponder[other].pending;
      ponder[other].pending.clear();
      engines[other].send(position + moves + " " + ponder[other].move);
      engines[other].send("go ponder " + clocks());
      ponder[other].active = true;
      g->ponders++;
    }

    int64_t t0 = now_ms();
    const int64_t deadline = t0 + clock[us] + s.margin;
    std::string line;
    Engine::Read r = Engine::LINE;
    bool hit = false;
    if (ponder[mover].active) {
      ponder[mover].active = false;
      const std::string last = split(moves).back();
      if (last == ponder[mover].move) {
        e.send("ponderhit");
        hit = true;
        g->hits++;
      } else {
        // A miss: the pondering search is stopped and its move dropped.
        e.send("stop");
        for (;;) {
          r = e.read_line(&line, deadline);
          if (r != Engine::LINE || line.rfind("bestmove ", 0) == 0) break;
        }
      }
    }
    if (!hit && r == Engine::LINE) {
      e.send(position + moves);
      e.send("go " + clocks());
    }
    ponder[mover].thinking = true;
    for (; r == Engine::LINE;) {
      // In slices, so that the pondering opponent's output is read meanwhile.
      r = e.read_line(&line, std::min(deadline, now_ms() + 20));
      if (r == Engine::LINE && line.rfind("bestmove ", 0) == 0) break;
      if (r == Engine::TIMEOUT && now_ms() < deadline) r = Engine::LINE;
      if (ponder[other].active) {
        Engine::Read o = engines[other].drain();
        if (o == Engine::END) {
          std::string st = engines[other].status();
          engines[other].stop();
          return forfeit(us ^ 1, "abandoned", "crashed while pondering (" + st + ")");
        }
        if (o == Engine::LINE)
          return forfeit(us ^ 1, "rules infraction", "sent bestmove while pondering");
      }
    }
    int64_t used = now_ms() - t0;
    if (r == Engine::LINE) ponder[mover].thinking = false;
    if (r == Engine::TIMEOUT) {
      e.stop();
      return forfeit(us, "time forfeit",
                     "hung: no bestmove within its clock and " + std::to_string(s.margin) + " ms");
    }
    if (r == Engine::END) {
      std::string st = e.status();
      e.stop();
      return forfeit(us, "abandoned", "crashed (" + st + ")");
    }
    if (used > clock[us])
      return forfeit(us, "time forfeit",
                     "lost on time (" + std::to_string(used) + " ms on a clock of " +
                         std::to_string(clock[us]) + " ms)");
    clock[us] += s.inc - used;

    std::vector<std::string> words = split(line);
    std::string text = words.size() > 1 ? words[1] : "";
    move chosen = find_move(legal, text);
    if (chosen == NoMove)
      return forfeit(us, "rules infraction", "played the illegal move \"" + text + "\"");
    play_text(legal, chosen, text);
    if (s.ponder && words.size() > 3 && words[2] == "ponder") {
      std::vector<move> replies = legal_moves(b);
      if (find_move(replies, words[3]) == NoMove)
        return forfeit(us, "rules infraction",
                       "named the illegal ponder move \"" + words[3] + "\" after \"" + text + "\"");
      ponder[mover].pending = words[3];
    }
  }
}

// Plays a game; an engine still pondering or thinking when it ends (the
// other side's fault ended it) is stopped and must answer with its
// "bestmove", so that the next game starts clean.
void play_game(Game *g, Engine engines[2], const Settings &s) {
  Ponder ponder[2];
  play_moves(g, engines, s, ponder);
  for (int k = 0; k < 2; k++) {
    if (!(ponder[k].active || ponder[k].thinking) || !engines[k].running()) continue;
    engines[k].send("stop");
    if (!engines[k].wait_for("bestmove ", s.margin)) {
      if (g->fault.empty())
        g->fault = "engine" + std::to_string(k + 1) + " hung: no bestmove after stop";
      engines[k].stop();
    }
  }
}

// A PGN tag value: backslashes and quotes escaped.
std::string pgn_tag(const std::string &s) {
  std::string out;
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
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
  std::string s = t;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

// Appends one game: the seven standard tags in their order, Variant for a
// Chess960 game, SetUp and FEN when the game did not start from the initial
// position, then the moves, a comment
// that says how the game ended, and the result, in lines of at most 80.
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
    if (white) text += std::to_string(number) + ". ";
    else if (i == 0) text += std::to_string(number) + "... ";
    text += g.san[i] + " ";
    if (!white) number++;
    white = !white;
  }
  if (!g.reason.empty()) text += "{" + pgn_comment(g.reason) + "} ";
  text += g.result;
  size_t col = 0;
  for (const std::string &w : split(text)) {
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

// Today's date as PGN writes it, 2024.05.17.
std::string pgn_date() {
  time_t t = time(nullptr);
  tm local{};
  char out[16] = "????.??.??";
  if (localtime_r(&t, &local)) strftime(out, sizeof out, "%Y.%m.%d", &local);
  return out;
}

bool parse_args(int argc, char **argv, Settings *s) {
  for (int i = 1; i < argc; i++) {
    std::string a = argv[i];
    if (a == "--ponder") {
      s->ponder = true;
      continue;
    }
    if (a == "--chess960") {
      s->chess960 = true;
      continue;
    }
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
    else if (a == "--openings") s->openings = v;
    else if (a == "--seed") s->seed = strtoull(v.c_str(), nullptr, 10);
    else if (a == "--hash") s->hash = atoi(v.c_str());
    else if (a == "--max-plies") s->max_plies = atoi(v.c_str());
    else if ((a == "--option1" || a == "--option2") && v.find('=') != std::string::npos)
      s->options[a == "--option2"].push_back(v);
    else {
      fprintf(stderr, "selfplay: unknown argument \"%s\"\n", a.c_str());
      return false;
    }
  }
  return s->games > 0 && s->time > 0 && s->inc >= 0;
}

}  // namespace

int main(int argc, char **argv) {
  signal(SIGPIPE, SIG_IGN);
  init_bitboard();
  init_zobrist();

  Settings s;
  std::string self = argv[0];
  std::string dir = self.find('/') == std::string::npos ? "." : self.substr(0, self.rfind('/'));
  s.engine[0] = s.engine[1] = dir + "/../quillfeint";
  if (!parse_args(argc, argv, &s)) {
    fprintf(stderr,
            "usage: selfplay [--games N] [--time MS] [--inc MS] [--engine1 PATH] [--engine2 PATH]\n"
            "                [--jobs J] [--pgn FILE] [--openings FILE] [--seed S] [--margin MS]\n"
            "                [--hash MB] [--max-plies P] [--ponder] [--option1 NAME=VALUE]\n"
            "                [--option2 NAME=VALUE] [--chess960]\n");
    return 2;
  }
  std::vector<std::string> starts;
  if (!s.openings.empty() && !read_openings(s.openings, s.chess960, &starts)) return 2;
  FILE *pgn = nullptr;
  if (!s.pgn.empty() && !(pgn = fopen(s.pgn.c_str(), "w"))) {
    fprintf(stderr, "selfplay: cannot write \"%s\"\n", s.pgn.c_str());
    return 2;
  }
  const std::string date = pgn_date();

  std::vector<Game> games(size_t(s.games));
  for (int i = 0; i < s.games; i++) {
    games[i].index = i;
    games[i].white = i % 2;
    games[i].opening = opening_for(i / 2, s.seed, s.chess960, starts);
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
        if (!ready_engine(&engines[k], k, s, &fault)) {
          engines[k].stop();
          fault = "engine" + std::to_string(k + 1) + " not ready: " + fault;
        }
      if (!fault.empty()) {
        g.fault = g.reason = fault;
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
      if (pgn) write_pgn_game(pgn, g, s, names, date);
    }
  };
  std::vector<std::thread> pool;
  for (int j = 0; j < std::min(s.jobs, s.games); j++) pool.emplace_back(worker);
  for (std::thread &t : pool) t.join();

  int win = 0, draw = 0, loss = 0, ponders = 0, hits = 0;
  std::vector<const Game *> faults;
  for (const Game &g : games) {
    if (!g.fault.empty()) faults.push_back(&g);
    ponders += g.ponders;
    hits += g.hits;
    if (g.result == "1/2-1/2") draw++;
    else if (g.result == (g.white == 0 ? "1-0" : "0-1")) win++;
    else if (g.result != "*") loss++;
  }
  printf("\n%d games at %lld+%lld ms in %.1f s, %d at a time\n", s.games, (long long)s.time,
         (long long)s.inc, (now_ms() - start) / 1000.0, std::min(s.jobs, s.games));
  printf("engine1 %s: +%d =%d -%d against engine2 %s\n", names[0].c_str(), win, draw, loss,
         names[1].c_str());
  if (s.ponder) printf("pondering: %d searches, %d ended by a ponderhit\n", ponders, hits);
  printf("faults: %zu\n", faults.size());
  for (const Game *g : faults) printf("  game %d: %s\n", g->index + 1, g->fault.c_str());
  if (pgn) {
    fclose(pgn);
    printf("games written to %s\n", s.pgn.c_str());
  }
  return faults.empty() ? 0 : 1;
}
