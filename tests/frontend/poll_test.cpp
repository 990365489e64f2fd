#include "frontend/poll.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace {

// Standard input of this test process becomes the read end of a pipe. The
// reader remembers the end of input for good, so this is the only test of the
// program that reads standard input.
TEST(InputPoll, SeesLinesOnThePipeInTheBufferAndTheEnd) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  int saved = dup(0);
  ASSERT_GE(saved, 0);
  ASSERT_EQ(dup2(fds[0], 0), 0);
  close(fds[0]);
  auto put = [&](const std::string &s) {
    ASSERT_EQ(write(fds[1], s.data(), s.size()), ssize_t(s.size()));
  };
  std::string line;

  EXPECT_FALSE(input_available()) << "nothing written yet";
  put("isready\n");
  EXPECT_TRUE(input_available()) << "a line on the pipe";
  ASSERT_TRUE(read_input_line(&line));
  EXPECT_EQ(line, "isready");
  EXPECT_FALSE(input_available()) << "all read";

  // Two lines in one write: the reader takes both into its buffer at once,
  // and the second still counts as waiting input.
  put("stop\nisready\r\n");
  ASSERT_TRUE(read_input_line(&line));
  EXPECT_EQ(line, "stop");
  EXPECT_TRUE(input_available()) << "second line of the same write";
  ASSERT_TRUE(read_input_line(&line));
  EXPECT_EQ(line, "isready\r");  // a carriage return is kept
  EXPECT_FALSE(input_available());

  // A last line without its newline still counts; then the end of input,
  // which is reported as waiting input every time it is asked.
  put("quit");
  close(fds[1]);
  EXPECT_TRUE(input_available());
  ASSERT_TRUE(read_input_line(&line));
  EXPECT_EQ(line, "quit");
  EXPECT_TRUE(input_available()) << "end of input";
  EXPECT_FALSE(read_input_line(&line));
  EXPECT_TRUE(input_available());
  EXPECT_FALSE(read_input_line(&line));  // and stays ended

  dup2(saved, 0);
  close(saved);
}

}  // namespace
