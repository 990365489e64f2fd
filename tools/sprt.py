"""The statistics of a match played in game pairs: the pentanomial table of
pair results, the Elo estimate with its 95 % interval, and the log-likelihood
ratio of a generalised sequential probability ratio test (SPRT) between two
Elo hypotheses. Elo is logistic throughout: a score s is 400 log10(s / (1 - s)).

A pair is two games of one opening with colours swapped; its result for
engine1 is 0, 1/2, 1, 3/2 or 2 points, cells 0 to 4 of the table. The test
treats each pair's score x (its points / 2) as one draw from an unknown
five-valued distribution, and for H0 (Elo = elo0) and H1 (Elo = elo1) takes the
mean of x as the score of that Elo, with the variance observed. The LLR of N
pairs with mean m and variance v is then, in the normal approximation,

    LLR = N (s1 - s0) (2 m - s0 - s1) / (2 v)

H1 is accepted when it reaches log((1 - beta) / alpha), H0 when it falls to
log(beta / (1 - alpha)). A table with all pairs in one cell has a variance of
zero; so that the first few pairs cannot end a test, every empty cell counts
as REGULARISATION (0.2) of a pair. docs/testing.md works two tables by hand.
"""
import math

REGULARISATION = 0.2
CELLS = 5


def score_of_elo(elo):
    return 1.0 / (1.0 + 10.0 ** (-elo / 400.0))


def elo_of_score(score):
    score = min(max(score, 1e-9), 1 - 1e-9)
    return -400.0 * math.log10(1.0 / score - 1.0) + 0.0  # no "-0.0"


def bounds(alpha, beta):
    """The LLR's lower (accept H0) and upper (accept H1) bounds."""
    return math.log(beta / (1 - alpha)), math.log((1 - beta) / alpha)


def cell_of_points(points):
    """The table's cell of a pair's points for engine1 (0, 0.5, ..., 2)."""
    return int(round(points * 2))


def moments(table):
    """Pairs (with the empty cells' pseudo-counts), mean and variance of the
    pair score x = cell / 4 over the regularised table."""
    counts = [c if c > 0 else REGULARISATION for c in table]
    n = sum(counts)
    mean = sum(c * i / 4.0 for i, c in enumerate(counts)) / n
    var = sum(c * (i / 4.0 - mean) ** 2 for i, c in enumerate(counts)) / n
    return n, mean, var


def llr(table, elo0, elo1):
    """The log-likelihood ratio of H1 against H0 for a pentanomial table
    (0 before the first pair)."""
    if sum(table) == 0:
        return 0.0
    n, mean, var = moments(table)
    s0, s1 = score_of_elo(elo0), score_of_elo(elo1)
    return n * (s1 - s0) * (2 * mean - s0 - s1) / (2 * var)


def elo_interval(table):
    """Elo estimate and the ends of its 95 % interval from the pair scores,
    on the observed table (no pseudo-counts); (0, -inf, inf) without pairs."""
    n = sum(table)
    if n == 0:
        return 0.0, -math.inf, math.inf
    mean = sum(c * i / 4.0 for i, c in enumerate(table)) / n
    var = sum(c * (i / 4.0 - mean) ** 2 for i, c in enumerate(table)) / n
    se = math.sqrt(var / n)
    return elo_of_score(mean), elo_of_score(mean - 1.96 * se), elo_of_score(mean + 1.96 * se)


class Sprt:
    """An SPRT under way: add pairs, then ask for the verdict."""

    def __init__(self, elo0, elo1, alpha=0.05, beta=0.05):
        if not elo1 > elo0:
            raise ValueError('elo1 must be above elo0')
        if not (0 < alpha < 0.5 and 0 < beta < 0.5):
            raise ValueError('alpha and beta must lie between 0 and 0.5')
        self.elo0, self.elo1 = elo0, elo1
        self.lower, self.upper = bounds(alpha, beta)

    def llr(self, table):
        return llr(table, self.elo0, self.elo1)

    def verdict(self, table):
        """'H1' or 'H0' once the LLR of the table has crossed a bound, else None."""
        value = self.llr(table)
        if value >= self.upper:
            return 'H1'
        if value <= self.lower:
            return 'H0'
        return None


def pair_distribution(elo, draw_rate):
    """Probabilities of the five pair results when both games are independent,
    each drawn with draw_rate and scoring score_of_elo(elo) on average: the
    model of the simulated tests."""
    s = score_of_elo(elo)
    d = draw_rate
    w, l = s - d / 2, 1 - s - d / 2
    if w < 0 or l < 0:
        raise ValueError('draw rate %.2f impossible at %+.0f Elo' % (d, elo))
    game = [l, d, w]  # points 0, 1/2, 1
    probs = [0.0] * CELLS
    for a in range(3):
        for b in range(3):
            probs[a + b] += game[a] * game[b]
    return probs
