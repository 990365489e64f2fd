// Drives build/quillfeint as a chess interface would: through pipes, one line
// at a time, with a timeout on every wait so that a test never hangs. Most
// tests get their engine from the fixture EngineTest below; by hand:
//
//   EngineProcess e;                        // starts QF_ENGINE_PATH, no arguments
//   ASSERT_TRUE(e.expect_banner());
//   ASSERT_TRUE(run_exchanges(e, {
//       {{"isready"}, {"readyok"}},
//       {{"position startpos", "go depth 3"}, {prefix("bestmove ")}, Skip},
//   }));
//   e.close_input();
//   EXPECT_EQ(e.wait_exit(), 0);
//
// Every function that waits takes a timeout in milliseconds (default
// kTimeoutMs, generous enough for the sanitizer build); the timeouts only
// guard against hangs, they measure nothing. The destructor kills a child that
// is still running. SIGPIPE is ignored in the test process, so writing to an
// engine that has exited fails instead of killing the test.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace qf_test {

constexpr int kTimeoutMs = 20000;

// Full path of a file in tests/fixtures.
std::string fixture(const std::string &name);

// Arguments for EngineProcess(args, "/bin/sh") that start the engine with
// these arguments and its address space limited to mb megabytes, so that a
// huge hash table falls back to one that fits instead of taking memory from
// the rest of the test run. Not for the sanitizer build, which needs more
// address space than any such limit leaves; under an emulator no limit is
// set, for the same reason.
std::vector<std::string> memory_limited(int mb, const std::vector<std::string> &args = {});

// One expected output line: the whole line, or only its beginning.
struct Expect {
  std::string text;
  bool is_prefix = false;
  Expect(const char *t) : text(t) {}
  Expect(std::string t, bool p = false) : text(std::move(t)), is_prefix(p) {}
  bool matches(const std::string &line) const;
  std::string describe() const;  // "line" or "line..." for messages
};
inline Expect prefix(std::string start) { return Expect(std::move(start), true); }

// How the expected lines of one row are matched.
enum Match {
  Exact,  // the next lines read are exactly the expected ones, in order
  Skip,   // the expected lines come in order; other lines between them are skipped
};

// One row of an exchange: lines written (each followed by a newline), an
// optional pause after writing them, then the lines expected.
struct Exchange {
  std::vector<std::string> send;
  std::vector<Expect> expect;
  Match match = Exact;
  int pause_ms = 0;
};

class EngineProcess {
 public:
  // Starts the engine with these command-line arguments. started() reports
  // whether the program could be run at all.
  explicit EngineProcess(const std::vector<std::string> &args = {},
                         const std::string &path = QF_ENGINE_PATH);
  ~EngineProcess();
  EngineProcess(const EngineProcess &) = delete;
  EngineProcess &operator=(const EngineProcess &) = delete;

  // Ends the engine as the destructor does, then starts it again with these
  // arguments: a fresh engine (an empty hash table) for a test that needs one
  // per case.
  void restart(const std::vector<std::string> &args = {}, const std::string &path = QF_ENGINE_PATH);

  bool started() const { return pid_ > 0; }
  // Whether its exit status has been collected (wait_exit has seen it end).
  bool exited() const { return status_.has_value(); }
  // Whether anything has been written to it, or its input closed.
  bool written() const { return written_; }
  // The child's process id (to look at it in /proc, say); -1 when not started.
  pid_t pid() const { return pid_; }

  // Writes the line and a newline, then sleeps pause_ms. False when the
  // engine no longer reads its input or the write did not finish in time.
  bool send(const std::string &line, int pause_ms = 0);
  // Writes the lines one by one, each followed by pause_ms.
  bool send_lines(const std::vector<std::string> &lines, int pause_ms = 0);
  // Writes bytes exactly as given, in a single write where the pipe allows
  // (several lines in one chunk, a line without its newline, ...).
  bool send_raw(const std::string &bytes);
  // Closes the engine's standard input: the engine then sees the end of input.
  void close_input();

  // The next output line without its newline; at end of output a last line
  // that had no newline; nullopt at end of output or after the timeout.
  std::optional<std::string> read_line(int timeout_ms = kTimeoutMs);
  // Reads the next line and checks that it matches.
  ::testing::AssertionResult expect_line(const Expect &e, int timeout_ms = kTimeoutMs);
  // Checks the expected lines in order; with Skip, unmatched lines between
  // them are read and dropped. Lines read are appended to *seen if given.
  ::testing::AssertionResult expect_lines(const std::vector<Expect> &lines, Match match = Exact,
                                          int timeout_ms = kTimeoutMs,
                                          std::vector<std::string> *seen = nullptr);
  // Reads lines up to and including the first that matches; they are stored
  // in *seen if given. Fails at end of output or after the timeout.
  ::testing::AssertionResult read_until(const Expect &e, std::vector<std::string> *seen = nullptr,
                                        int timeout_ms = kTimeoutMs);
  // Every line until the engine closes its output (or the timeout).
  std::vector<std::string> read_all(int timeout_ms = kTimeoutMs);
  // The four banner lines written at start-up without arguments.
  ::testing::AssertionResult expect_banner(int timeout_ms = kTimeoutMs);
  // True when no output line arrives within wait_ms (the line, if one does
  // arrive, is kept and returned by the next read).
  bool quiet_for(int wait_ms);

  // Waits for the engine to end and returns its exit status (128 + signal
  // number when a signal ended it); nullopt after the timeout. Output still
  // unread is kept and can be read afterwards.
  std::optional<int> wait_exit(int timeout_ms = kTimeoutMs);
  // Everything the engine has written to standard error so far.
  const std::string &error_text();
  // The last few output lines, for failure messages.
  std::string recent() const;

 private:
  struct Unstarted {};
  explicit EngineProcess(Unstarted) {}
  EngineProcess(EngineProcess &&) = default;
  EngineProcess &operator=(EngineProcess &&) = default;
  void start(const std::vector<std::string> &args, const std::string &path);
  void stop();
  bool pump(int timeout_ms, bool want_write);  // one poll round; false on timeout
  bool drain(int fd, std::string *buf, bool *open);
  void reap(bool block);

  pid_t pid_ = -1;
  int in_fd_ = -1, out_fd_ = -1, err_fd_ = -1;
  bool out_open_ = false, err_open_ = false;
  bool written_ = false;
  std::string out_buf_, err_buf_;
  std::vector<std::string> history_;
  std::optional<int> status_;
};

// The fixture of the process-level tests that talk to one engine started
// without arguments: SetUp starts it and reads its banner; TearDown, unless
// the test has ended the engine itself (wait_exit has seen it go), sends
// "quit" and expects exit status 0.
//
//   class Uci : public qf_test::EngineTest {};
//   TEST_F(Uci, Isready) { ASSERT_TRUE(run_exchanges(e, {{{"isready"}, {"readyok"}}})); }
//
// A test that needs a fresh engine per case calls fresh_engine(); one that
// needs other arguments calls e.restart(...) and reads the banner itself.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // An engine as just started, its banner read: SetUp's own while nothing has
  // been written to it, otherwise a new one in its place.
  ::testing::AssertionResult fresh_engine();
  EngineProcess e;
};

// Runs the rows in order on a started engine; the first failing row stops
// the table, and the message names the row and shows the recent output.
::testing::AssertionResult run_exchanges(EngineProcess &e, const std::vector<Exchange> &rows,
                                         int timeout_ms = kTimeoutMs);

// Sends go (a "go depth" line) and returns the node count of the last score
// line before its "bestmove", or what went wrong ("no bestmove", "no score line").
std::string nodes_of_search(EngineProcess &e, const std::string &go);

}  // namespace qf_test
