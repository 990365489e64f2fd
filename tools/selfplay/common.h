// What every part of the match driver uses: the wall clock and the words of
// a line.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace selfplay {

// Milliseconds on a steady clock, for the game clocks and the deadlines.
inline int64_t now_ms() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Words separated by spaces or tabs.
inline std::vector<std::string> split(const std::string &s) {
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

}  // namespace selfplay
