// Runs one of the tools as a user would, to its end, for the tests of its
// command line and files.
#pragma once

#include <string>
#include <vector>

#include "support/engine_process.h"

struct ToolRun {
  int status = -1;
  std::string output, error;  // standard output and standard error
};

// Runs the program at path with args and no input; the wait is generous for
// the sanitizer build, and only guards against a hang.
inline ToolRun run_tool(const char *path, const std::vector<std::string> &args) {
  qf_test::EngineProcess p(args, path);
  p.close_input();
  ToolRun r;
  for (const std::string &line : p.read_all(240000)) r.output += line + "\n";
  r.status = p.wait_exit(240000).value_or(-1);
  r.error = p.error_text();
  return r;
}
