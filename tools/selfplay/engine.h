// One UCI engine as a child process behind two pipes: started, written to,
// read line by line with deadlines, and stopped.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "settings.h"

namespace selfplay {

// The process, its input (in_) and output (out_) ends, and what has been
// read of its output but not yet taken (buf_); eof_ once the output ended.
class Engine {
 public:
  ~Engine() { stop(); }

  // Starts the program at path with its standard error sent to /dev/null.
  bool start(const std::string &path);
  // Writes one line; false when the engine no longer reads.
  bool send(const std::string &line);

  enum Read { LINE, TIMEOUT, END };
  // The next output line, waiting until the deadline (milliseconds).
  Read read_line(std::string *line, int64_t deadline);
  // Reads what has arrived without waiting and drops the complete lines up
  // to the first "bestmove", which stays to be read. Returns END once the
  // output has ended, LINE when a "bestmove" is waiting, TIMEOUT otherwise.
  Read drain();
  // Reads until a line that starts with want; false on timeout or end.
  bool wait_for(const std::string &want, int64_t timeout_ms, std::string *line = nullptr);
  // How the process ended, once it has: "exit N" or "signal N".
  std::string status();
  // Sends "quit", closes the pipes and waits for the process (2 s, then it
  // is killed).
  void stop();

  bool running() const { return pid_ > 0; }
  std::string name = "?";  // from "id name", once it has answered "uci"

 private:
  // One read of what the engine wrote, appended to the buffer; a read that
  // gets nothing means the output has ended.
  void read_chunk();

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  bool eof_ = false;
  std::string buf_;
};

// Starts engine `which` (0 = engine1) if it is not running and sets its
// options, then starts a new game with it ("ucinewgame", "isready");
// false with a fault text otherwise.
bool ready_engine(Engine *e, int which, const Settings &s, std::string *fault);

}  // namespace selfplay
