/*
 * Runs a program as a child process behind three pipes and checks its output line by line against
 * deadlines. The start function forks and connects the pipes; from then on pump() moves whatever
 * the child has written into out_buf_ and err_buf_, and read_line() cuts lines off out_buf_ for
 * the checks built on it. Writing pumps too, so neither side can block the other with a full pipe.
 * The exit status is collected once by reap(), and its presence tells the rest that the pid is no
 * longer the child's. The fixture at the end wraps one such process per test.
 */
#include "support/engine_process.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace qf_test {

namespace {

using Clock = std::chrono::steady_clock;

int ms_left(Clock::time_point deadline) {
  // Rounds down, so less than a millisecond left already counts as expired.
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return left.count() > 0 ? int(left.count()) : 0;
}

Clock::time_point after(int ms) { return Clock::now() + std::chrono::milliseconds(ms); }

// Long lines (a 100,000-character command echoed back) would flood messages.
std::string shorten(const std::string &s) {
  return s.size() <= 200 ? s : s.substr(0, 200) + "...(" + std::to_string(s.size()) + " chars)";
}

}  // namespace

std::string fixture(const std::string &name) { return std::string(QF_FIXTURES) + "/" + name; }

std::vector<std::string> memory_limited(int mb, const std::vector<std::string> &args) {
#ifdef QF_ENGINE_EMULATED
  (void)mb;  // no room for the emulator under a limit; the guest's 32 bits limit the table
  std::vector<std::string> sh = {"-c", "exec \"$0\" \"$@\"", QF_ENGINE_PATH};
#else
  // ulimit -v counts kilobytes, hence the 1024: 512 MB becomes 524288. The engine path is the word
  // after the script, so the shell sees it as $0 and the later arguments as $@; exec keeps the
  // same pid, so signals and the exit status are the engine's.
  std::vector<std::string> sh = {"-c", "ulimit -v " + std::to_string(mb * 1024) + " && exec \"$0\" \"$@\"",
                                 QF_ENGINE_PATH};
#endif
  sh.insert(sh.end(), args.begin(), args.end());
  return sh;
}

bool Expect::matches(const std::string &line) const {
  return is_prefix ? line.compare(0, text.size(), text) == 0 : line == text;
}

std::string Expect::describe() const {
  std::string s(1, '"');
  s += shorten(text);
  s += is_prefix ? "...\"" : "\"";
  return s;
}

EngineProcess::EngineProcess(const std::vector<std::string> &args, const std::string &path) {
  start(args, path);
}

EngineProcess::~EngineProcess() { stop(); }

void EngineProcess::restart(const std::vector<std::string> &args, const std::string &path) {
  // Must come before the assignment, which overwrites the pid and descriptors without killing or
  // closing anything. The assignment then clears what stop() leaves behind: status, buffers,
  // history and the written flag.
  stop();
  *this = EngineProcess(Unstarted{});
  start(args, path);
}

void EngineProcess::start(const std::vector<std::string> &args, const std::string &path) {
  signal(SIGPIPE, SIG_IGN);
  int in[2], out[2], err[2], exec_check[2];
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC) ||
      pipe2(exec_check, O_CLOEXEC))
    return;
  std::vector<std::string> argv_text{path};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char *> argv;
  // The pointers refer into argv_text, which must not change from here until execv.
  for (auto &a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);

  pid_t pid = fork();
  if (pid == 0) {
    // dup2 clears close-on-exec on the copies, so the new program keeps only 0, 1 and 2 of these
    // pipes.
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    execv(path.c_str(), argv.data());
    int e = errno;
    // Reached only when execv failed: the error number goes to the parent. _exit skips the exit
    // handlers and stdio buffers copied from the test process.
    if (write(exec_check[1], &e, sizeof e) < 0) _exit(127);
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  // The parent's copy of this end has to be closed before the read below, which otherwise would
  // never see the end of the pipe.
  close(exec_check[1]);
  in_fd_ = in[1];
  out_fd_ = out[0];
  err_fd_ = err[0];
  // No child was made: pid_ stays -1, so started() is false, and stop() closes the three
  // descriptors kept above.
  if (pid < 0) {
    close(exec_check[0]);
    return;
  }
  pid_ = pid;
  int e = 0;
  ssize_t n;
  // Blocks until the exec is decided: success closes the child's end and gives 0 bytes, failure
  // gives the error number.
  do n = read(exec_check[0], &e, sizeof e);
  while (n < 0 && errno == EINTR);
  close(exec_check[0]);
  if (n > 0) {  // exec failed: the child is gone already
    reap(true);
    pid_ = -1;
    ADD_FAILURE() << "cannot run " << path << ": " << strerror(e);
    return;
  }
  // drain() reads until nothing is left and send_raw() has its own deadline, so both need calls
  // that return at once. The child's ends of the pipes stay blocking.
  fcntl(in_fd_, F_SETFL, O_NONBLOCK);
  fcntl(out_fd_, F_SETFL, O_NONBLOCK);
  fcntl(err_fd_, F_SETFL, O_NONBLOCK);
  out_open_ = err_open_ = true;
}

void EngineProcess::stop() {
  if (in_fd_ >= 0) close(in_fd_);
  // Once the status has been collected the system may give the pid to another process, so it must
  // not be signalled any more.
  if (pid_ > 0 && !status_) {
    kill(pid_, SIGKILL);
    reap(true);
  }
  if (out_fd_ >= 0) close(out_fd_);
  if (err_fd_ >= 0) close(err_fd_);
  in_fd_ = out_fd_ = err_fd_ = -1;
}

void EngineProcess::reap(bool block) {
  if (pid_ <= 0 || status_) return;
  int st;
  pid_t r;
  // Without block, waitpid returns 0 while the child runs, and status_ stays empty.
  do r = waitpid(pid_, &st, block ? 0 : WNOHANG);
  while (r < 0 && errno == EINTR);
  // A child killed by SIGKILL (9) gives 137.
  if (r == pid_) status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

bool EngineProcess::drain(int fd, std::string *buf, bool *open) {
  char chunk[65536];
  bool got = false;
  for (;;) {
    // Loops until the pipe is empty (EAGAIN) or closed; on a blocking descriptor it would hang
    // here.
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n > 0) {
      buf->append(chunk, size_t(n));
      got = true;
    } else if (n == 0) {
      *open = false;
      return true;
    } else {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) *open = false;
      return got;
    }
  }
}

// Waits up to timeout_ms for output (or, with want_write, for room in the
// input pipe), reading whatever output is there. Output is always drained so
// that the engine never blocks on a full pipe while the test waits.
bool EngineProcess::pump(int timeout_ms, bool want_write) {
  pollfd fds[3];
  int n = 0, out_i = -1, err_i = -1;
  // A closed stream is left out, since poll would report its hang-up at once in every round and
  // turn the waiting loops into busy ones.
  if (out_open_) fds[out_i = n++] = {out_fd_, POLLIN, 0};
  if (err_open_) fds[err_i = n++] = {err_fd_, POLLIN, 0};
  if (want_write && in_fd_ >= 0) fds[n++] = {in_fd_, POLLOUT, 0};
  int r = poll(fds, nfds_t(n), timeout_ms);
  if (r <= 0) return false;
  // Tests for any event, not just POLLIN: a hang-up must also reach drain(), which reads the end
  // and clears the open flag.
  if (out_i >= 0 && fds[out_i].revents) drain(out_fd_, &out_buf_, &out_open_);
  if (err_i >= 0 && fds[err_i].revents) drain(err_fd_, &err_buf_, &err_open_);
  return true;
}

bool EngineProcess::send_raw(const std::string &bytes) {
  // Set even if the write fails, so that fresh_engine() replaces the process.
  written_ = true;
  if (in_fd_ < 0) return false;
  auto deadline = after(kTimeoutMs);
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(in_fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      // A pipe may take only part of the bytes; the next round goes on from there.
      done += size_t(n);
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
      if (ms_left(deadline) == 0) return false;
      // Waits for room while reading output, as the engine may itself be stuck writing. The result
      // is not needed: the write is simply tried again.
      pump(std::min(ms_left(deadline), 100), true);
    } else {
      return false;  // EPIPE: the engine has closed its input
    }
  }
  return true;
}

bool EngineProcess::send(const std::string &line, int pause_ms) {
  bool ok = send_raw(line + "\n");
  if (pause_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms));
  return ok;
}

bool EngineProcess::send_lines(const std::vector<std::string> &lines, int pause_ms) {
  for (const auto &l : lines)
    if (!send(l, pause_ms)) return false;
  return true;
}

void EngineProcess::close_input() {
  written_ = true;
  if (in_fd_ >= 0) close(in_fd_);
  in_fd_ = -1;
}

std::optional<std::string> EngineProcess::read_line(int timeout_ms) {
  auto deadline = after(timeout_ms);
  for (;;) {
    size_t nl = out_buf_.find('\n');
    // Buffered lines are returned even with a timeout of 0. From "abc\nde" the first call gives
    // "abc"; "de" is held back until its newline arrives or the output closes.
    if (nl != std::string::npos || (!out_open_ && !out_buf_.empty())) {
      std::string line = out_buf_.substr(0, nl);
      out_buf_.erase(0, nl == std::string::npos ? nl : nl + 1);
      history_.push_back(line);
      if (history_.size() > 12) history_.erase(history_.begin());
      return line;
    }
    if (!out_open_) return std::nullopt;
    int left = ms_left(deadline);
    if (left == 0) return std::nullopt;
    pump(left, false);
  }
}

::testing::AssertionResult EngineProcess::expect_line(const Expect &e, int timeout_ms) {
  auto line = read_line(timeout_ms);
  if (!line)
    return ::testing::AssertionFailure()
           << "expected " << e.describe() << ", got " << (out_open_ ? "nothing in time" : "end of output")
           << "\nrecent output:\n" << recent();
  if (!e.matches(*line))
    return ::testing::AssertionFailure() << "expected " << e.describe() << ", got \"" << shorten(*line)
                                         << "\"\nrecent output:\n" << recent();
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult EngineProcess::expect_lines(const std::vector<Expect> &lines, Match match,
                                                       int timeout_ms, std::vector<std::string> *seen) {
  // One deadline covers the whole list, not each line.
  auto deadline = after(timeout_ms);
  for (const auto &e : lines) {
    if (match == Exact) {
      auto r = expect_line(e, ms_left(deadline));
      if (!r) return r;
      if (seen) seen->push_back(history_.back());
    } else {
      auto r = read_until(e, nullptr, ms_left(deadline));
      if (!r) return r;
      // Only the matching line is stored here; the lines skipped before it are not.
      if (seen) seen->push_back(history_.back());
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult EngineProcess::read_until(const Expect &e, std::vector<std::string> *seen,
                                                     int timeout_ms) {
  auto deadline = after(timeout_ms);
  for (;;) {
    auto line = read_line(ms_left(deadline));
    if (!line)
      return ::testing::AssertionFailure()
             << "waiting for " << e.describe() << ": "
             << (out_open_ ? "not seen in time" : "end of output") << "\nrecent output:\n" << recent();
    if (seen) seen->push_back(*line);
    if (e.matches(*line)) return ::testing::AssertionSuccess();
  }
}

std::vector<std::string> EngineProcess::read_all(int timeout_ms) {
  // The result does not tell whether the output closed or the time ran out.
  auto deadline = after(timeout_ms);
  std::vector<std::string> lines;
  while (auto line = read_line(ms_left(deadline))) lines.push_back(*line);
  return lines;
}

::testing::AssertionResult EngineProcess::expect_banner(int timeout_ms) {
  return expect_lines({"", "Quillfeint 3.7.1 by the Quillfeint developers",
                       "UCI chess engine: type \"uci\" to begin, \"quit\" to leave.", ""},
                      Exact, timeout_ms);
}

bool EngineProcess::quiet_for(int wait_ms) {
  auto deadline = after(wait_ms);
  for (;;) {
    if (out_buf_.find('\n') != std::string::npos) return false;
    // Leftover text without a newline counts as a line once the output has closed, just as in
    // read_line(); while it is open, such text still counts as quiet.
    if (!out_open_) return out_buf_.empty();
    int left = ms_left(deadline);
    if (left == 0) return true;
    pump(left, false);
  }
}

std::optional<int> EngineProcess::wait_exit(int timeout_ms) {
  auto deadline = after(timeout_ms);
  for (;;) {
    // poll cannot report the child's exit, so the status is asked for again after each wait of at
    // most 20 ms.
    reap(false);
    if (status_ || pid_ <= 0) return status_;
    int left = ms_left(deadline);
    if (left == 0) return std::nullopt;
    // Keep reading output so that a child writing a lot is never blocked.
    if (!pump(std::min(left, 20), false) && !out_open_ && !err_open_)
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(left, 20)));
  }
}

const std::string &EngineProcess::error_text() {
  // Takes what has arrived without waiting for more.
  if (err_open_) drain(err_fd_, &err_buf_, &err_open_);
  return err_buf_;
}

std::string EngineProcess::recent() const {
  std::string s;
  for (const auto &l : history_) s += "  | " + shorten(l) + "\n";
  if (!out_buf_.empty()) s += "  (unread) " + shorten(out_buf_) + "\n";
  return s;
}

::testing::AssertionResult run_exchanges(EngineProcess &e, const std::vector<Exchange> &rows,
                                         int timeout_ms) {
  if (!e.started()) return ::testing::AssertionFailure() << "the engine did not start";
  for (size_t i = 0; i < rows.size(); i++) {
    const Exchange &row = rows[i];
    for (const auto &line : row.send)
      if (!e.send(line))
        return ::testing::AssertionFailure() << "row " << i << ": could not write \"" << shorten(line)
                                             << "\"\nrecent output:\n" << e.recent();
    if (row.pause_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(row.pause_ms));
    // Each row gets the full timeout anew.
    auto r = e.expect_lines(row.expect, row.match, timeout_ms);
    if (!r) {
      std::string first = row.send.empty() ? "" : " (after \"" + shorten(row.send[0]) + "\")";
      return ::testing::AssertionFailure() << "row " << i << first << ": " << r.message();
    }
  }
  return ::testing::AssertionSuccess();
}

void EngineTest::SetUp() { ASSERT_TRUE(e.expect_banner()); }

::testing::AssertionResult EngineTest::fresh_engine() {
  if (!e.written()) return ::testing::AssertionSuccess();  // still as SetUp left it
  e.restart();
  return e.expect_banner();
}

void EngineTest::TearDown() {
  // A test that has failed or been skipped leaves the engine to the
  // destructor, which kills it.
  if (e.exited() || HasFailure() || IsSkipped()) return;
  e.send("quit");
  // A timeout (nullopt) and death by a signal fail here as well as a nonzero status.
  EXPECT_EQ(e.wait_exit(), 0);
}

std::string nodes_of_search(EngineProcess &e, const std::string &go) {
  std::vector<std::string> out;
  e.send(go);
  if (!e.read_until(prefix("bestmove "), &out)) return "no bestmove";
  // Searches backwards for the last score line. In "info score cp 20 nodes 1234 time 5" the number
  // starts 7 characters after the match, the length of " nodes ", and ends at the next space.
  for (auto it = out.rbegin(); it != out.rend(); ++it) {
    size_t at = it->find(" nodes ");
    if (it->rfind("info score ", 0) == 0 && at != std::string::npos)
      return it->substr(at + 7, it->find(' ', at + 7) - at - 7);
  }
  return "no score line";
}

}  // namespace qf_test
