"""One game pair of uci_match.py, with python-chess as the referee: what a
worker does, on this machine or on a cluster's. Kept apart from the runner so
that a worker needs only this module, python_chess and python-chess itself.

A game's record (one JSON line of --out):
  result       '1-0', '0-1' or '1/2-1/2'
  e1_white     engine1 had White
  e1_points    engine1's points (1, 0.5, 0)
  reason       how it ended (checkmate, time, adjudicated, max plies, ...)
  opening      the opening's moves (uci) from the start position or from fen
  moves        per move [ply, mover (0 white), score cp or null, mate or null,
               material, move uci]
  fen          the position the opening starts from, when not the start (a book)
  pair         the pair's number, from 0, in the order of the openings
  worker       who played it (host/thread, or the cluster worker's address)
  white, black the engines' names
"""
import os
import threading
import time

import python_chess

chess = python_chess.load('engine', 'pgn')

VALUES = {chess.PAWN: 1, chess.KNIGHT: 3, chess.BISHOP: 3, chess.ROOK: 5, chess.QUEEN: 9}

# Engines stay up between the pairs a thread plays: one set per thread, by
# thread id, so that a cluster's client can close a worker's at its run's end.
_players = {}  # thread id: (key, (player1, player2))
_lock = threading.Lock()


def material(board):
    return sum(VALUES.get(p.piece_type, 0) for p in board.piece_map().values())


class Player:
    def __init__(self, cmd, options, nodes):
        self.engine = chess.engine.SimpleEngine.popen_uci(cmd)
        if options:
            self.engine.configure(dict(options))
        self.nodes = nodes
        self.name = self.engine.id.get('name', os.path.basename(cmd[0]))

    def close(self):
        try:
            self.engine.quit()
        except Exception:
            self.engine.close()


def players(spec):
    """This thread's two players for spec (started on first use, again after
    a spec of other engines)."""
    key = repr((spec['engine1'], spec['option1'], spec['nodes1'],
                spec['engine2'], spec['option2'], spec['nodes2']))
    tid = threading.get_ident()
    with _lock:
        held = _players.get(tid)
    if held is not None and held[0] == key:
        return held[1]
    close_players()
    pair = (Player(spec['engine1'], spec['option1'], spec['nodes1']),
            Player(spec['engine2'], spec['option2'], spec['nodes2']))
    with _lock:
        _players[tid] = (key, pair)
    return pair


def close_players(tid=None):
    """Closes the players of thread tid (this one by default)."""
    with _lock:
        held = _players.pop(threading.get_ident() if tid is None else tid, None)
    for p in held[1] if held else ():
        p.close()


def close_all_players():
    """Closes every thread's players: what a worker's engines are once its
    client's run is over (the next run starts its own)."""
    with _lock:
        tids = list(_players)
    for tid in tids:
        close_players(tid)


def play_game(spec, start, e1_white, p1, p2, stop=None):
    """Plays one game from start ({'fen', 'opening'}); the record, or None if
    stop (an Event) was set before it ended."""
    board = chess.Board(start['fen']) if start.get('fen') else chess.Board()
    for u in start['opening']:
        board.push_uci(u)
    white, black = (p1, p2) if e1_white else (p2, p1)
    base, inc = spec['base'], spec['inc']
    clock = [base, base]
    moves = []
    game_key = object()  # a new key: python-chess sends "ucinewgame" at the first move
    result = None
    reason = ''
    streak = 0
    while result is None:
        if stop is not None and stop.is_set():
            return None
        outcome = board.outcome(claim_draw=True)
        if outcome is not None:
            result = outcome.result()
            reason = outcome.termination.name.lower()
            break
        if len(board.move_stack) >= spec['max_plies']:
            result, reason = '1/2-1/2', 'max plies'
            break
        mover = 0 if board.turn == chess.WHITE else 1
        player = white if mover == 0 else black
        limit = chess.engine.Limit(white_clock=clock[0], black_clock=clock[1],
                                   white_inc=inc, black_inc=inc, nodes=player.nodes)
        started = time.monotonic()
        try:
            r = player.engine.play(board, limit, info=chess.engine.INFO_SCORE, game=game_key)
        except chess.engine.EngineError as exc:
            result = '0-1' if mover == 0 else '1-0'
            reason = 'engine error %s' % exc
            break
        spent = time.monotonic() - started
        clock[mover] -= spent
        if clock[mover] < 0:
            result = '0-1' if mover == 0 else '1-0'
            reason = 'time'
            break
        clock[mover] += inc
        if r.move is None or r.move not in board.legal_moves:
            result = '0-1' if mover == 0 else '1-0'
            reason = 'illegal move %s' % r.move
            break
        score = r.info.get('score')
        cp = mate = None
        if score is not None:
            rel = score.relative
            if rel.is_mate():
                mate = rel.mate()
            else:
                cp = rel.score()
        moves.append([len(board.move_stack), mover, cp, mate, material(board), r.move.uci()])
        board.push(r.move)
        if spec['adjudicate']:
            # The mover's score for the mover: both agree when signs alternate.
            v = 100000 if mate is not None and mate > 0 else -100000 if mate is not None else cp
            white_view = None if v is None else (v if mover == 0 else -v)
            if white_view is not None and abs(white_view) >= spec['adjudicate']:
                sign = 1 if white_view > 0 else -1
                streak = streak + sign if streak * sign > 0 else sign
            else:
                streak = 0
            if abs(streak) >= 4:
                result = '1-0' if streak > 0 else '0-1'
                reason = 'adjudicated'
    points = {'1-0': 1.0, '0-1': 0.0, '1/2-1/2': 0.5}[result]
    record = {'result': result, 'e1_white': e1_white,
              'e1_points': points if e1_white else 1 - points, 'reason': reason,
              'opening': list(start['opening']), 'moves': moves}
    if start.get('fen'):
        record['fen'] = start['fen']
    record['white'], record['black'] = white.name, black.name
    return record


def is_fault(record):
    """Whether a game ended by a fault: a time forfeit, an illegal move, an
    engine that failed."""
    reason = record['reason']
    return reason == 'time' or reason.startswith(('illegal', 'engine'))


def with_options(spec, options):
    """spec, or with options = (option1, option2) a copy with those engines'
    options instead: a runner's pairs may each have their own (spsa.py)."""
    if options is None:
        return spec
    return dict(spec, option1=list(options[0]), option2=list(options[1]))


def play_pair(spec, pair, start, worker, stop=None):
    """The games of pair number `pair` from start: engine1 White first, then
    Black (with spec['single'] only the game of the pair's parity). None if
    stopped before both ended: a pair counts whole or not at all."""
    p1, p2 = players(spec)
    colours = [pair % 2 == 0] if spec['single'] else [True, False]
    games = []
    for e1_white in colours:
        g = play_game(spec, start, e1_white, p1, p2, stop)
        if g is None:
            return None
        g['pair'], g['worker'] = pair, worker
        games.append(g)
    return games


def cluster_pair(spec, pair, start, stop_name):
    """A game pair as a cluster task: play_pair with the shipped engines and
    the worker's address as its name."""
    import distributed
    import cluster_worker
    worker = distributed.get_worker()
    spec = dict(spec)
    for side in ('1', '2'):
        shipped = spec.get('ship' + side)
        if shipped:
            spec['engine' + side] = [cluster_worker.unpack(shipped, worker.local_directory)] + spec['engine' + side][1:]
    return play_pair(spec, pair, start, worker.address, cluster_worker.ClusterStop(stop_name))


TERMINATION = {'time': 'time forfeit', 'adjudicated': 'adjudication'}


def pgn_of(record, event):
    """The game of a record as PGN text (with SetUp and FEN after a book)."""
    board = chess.Board(record['fen']) if record.get('fen') else chess.Board()
    for u in record['opening']:
        board.push_uci(u)
    for m in record['moves']:
        board.push_uci(m[5])
    game = chess.pgn.Game.from_board(board)
    game.headers['Event'] = event
    game.headers['Round'] = '%d.%d' % (record['pair'] + 1, 1 if record['e1_white'] else 2)
    game.headers['White'] = record.get('white', '?')
    game.headers['Black'] = record.get('black', '?')
    game.headers['Result'] = record['result']
    reason = record['reason']
    game.headers['Termination'] = TERMINATION.get(
        reason, 'rules infraction' if reason.startswith(('illegal', 'engine')) else 'normal')
    game.end().comment = reason
    return str(game) + '\n\n'
