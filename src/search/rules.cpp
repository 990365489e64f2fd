/*
 * Turns a request into the fixed rules of one search, then folds a level's limits back into the
 * request. choose_rules comes first, as join_level_limits reads the level it stored.
 */
#include "search/rules.h"

#include <algorithm>

#include "eval/nnue_net.h"
#include "search/request.h"
#include "search/skill.h"

bool names_level(const SearchRequest &request) {
  return request.limit_strength || request.skill_level < SKILL_MAX;
}

SearchRules choose_rules(const SearchRequest &request) {
  SearchRules r;
  if (names_level(request)) {
    r.level_on = true;
    r.level = level_of_elo(request.limit_strength ? request.elo : skill_elo(request.skill_level));
    // Zero means no limit in the request, so a plain min would wrongly pick it.
    const uint64_t nodes = request.nodes == 0 ? r.level.nodes : std::min(request.nodes, r.level.nodes);
    r.level_nodes = nodes;
    r.overlook_salt = skill_random(skill_state());
  }
  // A level plays the hand-written evaluation whatever "Use NNUE" says.
  r.net = r.level_on ? nullptr : NnueInUse;
  // Bit 32 keeps a network's value from equalling 1 or 2, whatever its checksum.
  r.scores_from = r.net ? uint64_t(1) << 32 | r.net->checksum : overlooks_captures(r) ? 2 : 1;
  // The selective search is tuned with the network: it searches only with one.
  r.selective = r.net != nullptr;
  return r;
}

void join_level_limits(const SearchRules &rules, SearchRequest *request) {
  if (!rules.level_on) return;
  const Level &level = rules.level;
  request->nodes = rules.level_nodes;
  request->lines = std::max(request->lines, level.lines);
  // With a level depth of 8, a request of 0 becomes 8 and 6 stays 6.
  if (level.depth != 0 && (request->depth == 0 || request->depth > level.depth)) request->depth = level.depth;
}
