/*
 * Runs a chess engine as a child process and talks to it in text lines over two pipes. Bytes from
 * the engine gather in one buffer, from which both the waiting reader and the non-waiting drain
 * take lines, so partial lines survive between calls. An engine must be started before lines are
 * exchanged; the setup function at the end does this when needed, then performs the UCI handshake.
 * Stopping also reaps the child.
 */
#include "engine.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "common.h"

namespace selfplay {

bool Engine::start(const std::string &path) {
  int to[2], from[2];
  // Close-on-exec keeps these ends out of other engines started later; a copy of the write end
  // there would hide end of input from this one. The dup2 copies on 0 and 1 survive the exec.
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
    // A failed exec is not seen by start(), which has already returned true in the parent; it
    // appears later as END and "exit 127".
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

bool Engine::send(const std::string &line) {
  std::string s = line + "\n";
  for (size_t done = 0; done < s.size();) {
    ssize_t n = write(in_, s.data() + done, s.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += size_t(n);
  }
  return true;
}

Engine::Read Engine::read_line(std::string *line, int64_t deadline) {
  for (;;) {
    // The buffer is searched before the end and deadline checks, so lines already read are still
    // delivered after either.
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
    // Waiting in slices of at most a second keeps the value within int; the loop recomputes what
    // is left.
    int r = poll(&p, 1, int(std::min<int64_t>(left, 1000)));
    if (r < 0 && errno != EINTR) return END;
    if (r > 0) read_chunk();
  }
}

Engine::Read Engine::drain() {
  for (;;) {
    size_t at = 0;
    // With "info a\nbestmove e2e4\n" buffered, at moves from 0 to 7, the match succeeds and the
    // first 7 bytes go.
    for (size_t nl; (nl = buf_.find('\n', at)) != std::string::npos; at = nl + 1)
      if (buf_.compare(at, 9, "bestmove ") == 0) {
        buf_.erase(0, at);
        return LINE;
      }
    // Only complete lines are dropped; an unfinished tail stays for the next chunk to complete.
    buf_.erase(0, at);
    if (eof_) return END;
    pollfd p{out_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return TIMEOUT;
    read_chunk();
  }
}

void Engine::read_chunk() {
  char chunk[4096];
  ssize_t n = read(out_, chunk, sizeof chunk);
  if (n <= 0)
    eof_ = true;
  else
    buf_.append(chunk, size_t(n));
}

bool Engine::wait_for(const std::string &want, int64_t timeout_ms, std::string *line) {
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

std::string Engine::status() {
  if (pid_ <= 0) return "not running";
  int st;
  pid_t r;
  int64_t deadline = now_ms() + 1000;  // its output has ended: it is exiting
  while ((r = waitpid(pid_, &st, WNOHANG)) == 0 && now_ms() < deadline) usleep(5000);
  if (r == 0) return "output closed, still running";
  // The child is reaped, so its pid may be reused; forgetting it keeps stop() from signalling
  // another process.
  pid_ = -1;
  if (WIFEXITED(st)) return "exit " + std::to_string(WEXITSTATUS(st));
  if (WIFSIGNALED(st)) return "signal " + std::to_string(WTERMSIG(st));
  return "ended";
}

void Engine::stop() {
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
      // The first '=' splits, so "A=b=c" sets A to "b=c".
      size_t eq = o.find('=');
      e->send("setoption name " + o.substr(0, eq) + " value " + o.substr(eq + 1));
    }
  }
  e->send("ucinewgame");
  // The "readyok" reply shows that the engine has handled the commands sent before it.
  e->send("isready");
  if (!e->wait_for("readyok", 10000)) {
    *fault = "no \"readyok\" from " + path;
    return false;
  }
  return true;
}

}  // namespace selfplay
