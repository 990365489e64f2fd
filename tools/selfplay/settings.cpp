/*
 * Fills the settings in one pass over the arguments, on top of the defaults they already hold.
 * Switches are handled first; whatever remains takes the next argument as its value. A repeated
 * argument replaces the earlier value, except for engine options, which accumulate.
 */
#include "settings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace selfplay {

const char Usage[] =
    "usage: selfplay [--games N] [--time MS] [--inc MS] [--engine1 PATH] [--engine2 PATH]\n"
    "                [--jobs J] [--pgn FILE] [--openings FILE] [--seed S] [--margin MS]\n"
    "                [--hash MB] [--max-plies P] [--ponder] [--option1 NAME=VALUE]\n"
    "                [--option2 NAME=VALUE] [--chess960] [--scores]\n";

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
    if (a == "--scores") {
      s->scores = true;
      continue;
    }
    if (i + 1 >= argc) {
      fprintf(stderr, "selfplay: \"%s\" needs a value\n", a.c_str());
      return false;
    }
    // The value is taken as it stands, even with leading dashes: "--pgn --scores" names a file
    // "--scores" and leaves scores off.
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
      // An engine option whose value lacks "=" ends here too.
      fprintf(stderr, "selfplay: unknown argument \"%s\"\n", a.c_str());
      return false;
    }
  }
  // Text without digits reads as 0, so "--games x" is refused here, with no message of its own.
  return s->games > 0 && s->time > 0 && s->inc >= 0;
}

}  // namespace selfplay
