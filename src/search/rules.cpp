#include "search/rules.h"

#include "eval/nnue_net.h"
#include "search/request.h"

SearchRules choose_rules(const SearchRequest &request) {
  SearchRules r;
  // A level plays the hand-written evaluation whatever "Use NNUE" says.
  r.net = request.specified_eval ? nullptr : NnueInUse;
  return r;
}
