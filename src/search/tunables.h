// The selective search's constants, named in one list so that a tuning
// build can change them: in a normal build each is a compile-time constant
// (tune::Name), so the search compiles as if the number were written where
// it is used; in a build with QF_TUNE each is a variable that the option
// table lists as a spin and "setoption" sets (frontend/tune_options.h).
// The specified search's constants are not here: they stay where they are.
#pragma once

// Each entry: name, value, min, max. Depths in plies, margins in
// centipawns, the reduction table's constants in hundredths of a ply, the
// time shares in percent of the soft limit, histories in their own units.
#define QF_TUNABLES(T)                                                                    \
  /* late-move reductions: table 0.80 + ln d ln n / 2.30, then adjustments */             \
  T(LmrBase, 80, 0, 200)                                                                  \
  T(LmrDivisor, 230, 100, 500)                                                            \
  T(LmrMinDepth, 3, 2, 6)                                                                 \
  T(LmrNotImproving, 1, 0, 3)                                                             \
  T(LmrRefutes, 1, 0, 3)                                                                  \
  T(LmrCapture, 1, 0, 3)                                                                  \
  T(LmrPv, 1, 0, 3)                                                                       \
  T(LmrGivesCheck, 1, 0, 3)                                                               \
  T(LmrInCheck, 1, 0, 3)                                                                  \
  T(LmrHistory, 8192, 2048, 32768)                                                        \
  /* reverse futility, null move, ProbCut */                                              \
  T(RfpDepth, 7, 3, 12)                                                                   \
  T(RfpMargin, 80, 30, 200)                                                               \
  T(NullBase, 3, 1, 6)                                                                    \
  T(NullDepthDivisor, 3, 2, 8)                                                            \
  T(NullEvalDivisor, 200, 50, 600)                                                        \
  T(NullEvalMax, 3, 0, 6)                                                                 \
  T(ProbCutMargin, 200, 50, 500)                                                          \
  T(ProbCutDepth, 5, 3, 10)                                                               \
  /* the pruning of moves */                                                              \
  T(LmpDepth, 8, 3, 16)                                                                   \
  T(LmpBase, 3, 0, 12)                                                                    \
  T(FutilityDepth, 6, 2, 12)                                                              \
  T(FutilityBase, 90, 0, 300)                                                             \
  T(FutilityPerDepth, 110, 30, 300)                                                       \
  T(ContPruneDepth, 4, 1, 8)                                                              \
  T(ContPruneMargin, 2000, 500, 6000)                                                     \
  T(SeeQuietDepth, 8, 2, 12)                                                              \
  T(SeeQuietMargin, 60, 10, 200)                                                          \
  T(SeeCaptureDepth, 6, 2, 12)                                                            \
  T(SeeCaptureMargin, 110, 30, 300)                                                       \
  /* singular extensions and internal iterative reduction */                              \
  T(SingularDepth, 6, 4, 12)                                                              \
  T(SingularTtDepth, 3, 1, 6)                                                             \
  T(SingularMargin, 2, 1, 6)                                                              \
  T(DoubleMargin, 20, 0, 100)                                                             \
  T(IirDepth, 4, 2, 10)                                                                   \
  /* the root's aspiration window: its half width when a depth starts */                  \
  T(AspirationDelta, 12, 4, 40)                                                           \
  /* the soft time limit's shares, by iterations the best move has kept */                \
  T(TimeShare0, 120, 60, 200)                                                             \
  T(TimeShare1, 95, 40, 160)                                                              \
  T(TimeShare2, 80, 30, 150)                                                              \
  T(TimeShare3, 70, 25, 140)                                                              \
  T(TimeShare4, 60, 20, 130)                                                              \
  T(TimeShare5, 55, 20, 120)                                                              \
  /* correction history: the largest weight of an update (of 256), its bound */           \
  T(CorrectionWeight, 16, 4, 64)                                                          \
  T(CorrectionLimit, 96, 32, 256)                                                         \
  /* histories: bonus = min(scale d - offset, max); entries within +-HistoryMax */        \
  T(HistoryBonusScale, 170, 50, 400)                                                      \
  T(HistoryBonusOffset, 90, 0, 400)                                                       \
  T(HistoryBonusMax, 1600, 400, 4000)                                                     \
  T(HistoryMax, 16384, 4096, 30000)

#ifdef QF_TUNE
#define QF_TUNABLE_DECLARE(name, value, min, max) inline int name = value;
#else
#define QF_TUNABLE_DECLARE(name, value, min, max) constexpr int name = value;
#endif

namespace tune {
QF_TUNABLES(QF_TUNABLE_DECLARE)
}  // namespace tune

#undef QF_TUNABLE_DECLARE

// One tunable as the list gives it, for the option table and the tests.
struct TunableRange {
  const char *name;
  int value, min, max;
};
#define QF_TUNABLE_RANGE(name, value, min, max) {#name, value, min, max},
inline constexpr TunableRange TunableList[] = {QF_TUNABLES(QF_TUNABLE_RANGE)};
#undef QF_TUNABLE_RANGE

// Every default lies within its range.
consteval bool tunable_defaults_in_range() {
  for (const TunableRange &t : TunableList)
    if (t.value < t.min || t.value > t.max) return false;
  return true;
}
static_assert(tunable_defaults_in_range());
