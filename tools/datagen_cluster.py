#!/usr/bin/python3
"""The self-play data tool (build/tools/datagen) on a Dask cluster: each task
a batch of games (datagen --batch), its records sent back here and appended
to the data set.

  datagen_cluster.py --datagen build/tools/datagen --out DIR [--positions N]
                     [--batch-games G] [--jobs J | --scheduler ADDRESS]
                     [--nodes K] [--seed S] [--hash MB] [--max-plies P]
                     [--net FILE|builtin] [--progress SECONDS]

Batch b holds games b * G to b * G + G - 1, the games of those numbers in
datagen's own shards (the same seed, nodes and build give the same records).
The records go to DIR/shard-cluster.bin, which the trainer reads with the
rest of DIR, and after each batch a line "batch positions bytes" (the last
two for the whole file) to DIR/cluster.state. Run again on the same DIR, the
tool cuts the data after the last batch its state holds whole and plays the
batches that are not there, lowest first, until the file holds N positions.
The datagen program and the network file are shipped to the workers.

  datagen_cluster.py --out DIR --in-order FILE

writes DIR's records to FILE by batch number (so by game number), leaving
DIR as it is: the same file however the workers' batches came in, for a
training that is to be reproducible.
"""
import argparse
import os
import sys
import time

import clean_stop

STATE = 'cluster.state'
DATA = 'shard-cluster.bin'
RECORD = 32


def refuse(message):
    print('datagen_cluster(): %s' % message, file=sys.stderr)
    sys.exit(2)


def state_lines(folder):
    """The state's whole lines, (batch, positions, bytes) each, and whether a
    cut line follows them. Refuses a state it cannot trust."""
    state = os.path.join(folder, STATE)
    lines, done, positions = [], set(), 0
    if not os.path.exists(state):
        return lines, False
    with open(state, 'rb') as f:
        text = f.read()
    whole = text[:text.rfind(b'\n') + 1]
    for number, line in enumerate(whole.decode(errors='replace').splitlines(), 1):
        fields = line.split()
        if len(fields) != 3 or not all(x.isdigit() for x in fields):
            refuse('line %d of "%s" is no "batch positions bytes" "%s"' % (number, state, line))
        batch, p, b = (int(x) for x in fields)
        if b != RECORD * p or p < positions or batch in done:
            refuse('line %d of "%s" does not follow from the lines before it "%s"' % (number, state, line))
        done.add(batch)
        positions = p
        lines.append((batch, p, b))
    return lines, len(whole) != len(text)


def read_state(folder):
    """Batches done and the data's length: ({batch}, positions, bytes); the
    data is cut to its last whole batch. Refuses a state it cannot trust."""
    state, data = os.path.join(folder, STATE), os.path.join(folder, DATA)
    lines, cut = state_lines(folder)
    done = {batch for batch, _, _ in lines}
    positions, size = lines[-1][1:] if lines else (0, 0)
    if cut:
        with open(state, 'rb') as f:
            whole = f.read()
        with open(state, 'wb') as f:
            f.write(whole[:whole.rfind(b'\n') + 1])
    have = os.path.getsize(data) if os.path.exists(data) else 0
    if have < size:
        refuse('"%s" holds %d bytes, fewer than its state says (%d)' % (data, have, size))
    if have > size:
        with open(data, 'r+b') as f:
            f.truncate(size)
    return done, positions, size


def write_in_order(folder, out):
    """Writes the folder's whole batches to out by batch number, so by game
    number: the same file however the workers' batches came in, which the
    trainer's split and order depend on. Only reads the folder, so a run
    may be going on in it."""
    lines, _ = state_lines(folder)
    data = os.path.join(folder, DATA)
    if not lines:
        refuse('no batches in "%s"' % folder)
    name = os.path.basename(out)
    if os.path.realpath(os.path.dirname(os.path.abspath(out))) == os.path.realpath(folder) and name.startswith('shard-'):
        refuse('--in-order would write a shard the trainer reads with the data "%s"' % out)
    if not os.path.isfile(data) or os.path.getsize(data) < lines[-1][2]:
        refuse('"%s" holds fewer bytes than its state says (%d)' % (data, lines[-1][2]))
    starts = [0] + [b for _, _, b in lines[:-1]]
    try:
        with open(data, 'rb') as f, open(out, 'wb') as w:
            for (batch, _, end), start in sorted(zip(lines, starts)):
                f.seek(start)
                w.write(f.read(end - start))
    except OSError as exc:
        refuse('cannot write "%s": %s' % (out, exc.strerror))
    print('datagen_cluster: %d positions of %d batches in batch order in %s' % (lines[-1][1], len(lines), out))
    return 0


def parse_args(argv):
    ap = argparse.ArgumentParser()
    ap.add_argument('--datagen')
    ap.add_argument('--out', required=True)
    ap.add_argument('--positions', type=int, default=1000000)
    ap.add_argument('--batch-games', type=int, default=8)
    ap.add_argument('--jobs', type=int, default=2)
    ap.add_argument('--scheduler')
    ap.add_argument('--nodes', type=int, default=5000)
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--hash', type=int, default=16)
    ap.add_argument('--max-plies', type=int, default=400)
    ap.add_argument('--net')
    ap.add_argument('--progress', type=float, default=10.0)
    ap.add_argument('--in-order', metavar='FILE')
    args = ap.parse_args(argv)
    if args.in_order:
        return args
    if not args.datagen:
        refuse('--datagen names the program that plays the games')
    for name in ('positions', 'batch_games', 'jobs', 'nodes', 'hash'):
        if getattr(args, name) < 1:
            refuse('--%s wants a count of one or more "%d"' % (name.replace('_', '-'), getattr(args, name)))
    if not os.path.isfile(args.datagen):
        refuse('no datagen program "%s"' % args.datagen)
    if args.net and args.net != 'builtin' and not os.path.isfile(args.net):
        refuse('no network file "%s"' % args.net)
    return args


def main(argv=None):
    args = parse_args(sys.argv[1:] if argv is None else argv)
    if args.in_order:
        return write_in_order(args.out, args.in_order)
    try:
        os.makedirs(args.out, exist_ok=True)
    except OSError as exc:
        refuse('cannot make the folder "%s": %s' % (args.out, exc.strerror))
    done, positions, size = read_state(args.out)
    if done:
        print('datagen_cluster: %s resumes after %d batches, %d positions' % (args.out, len(done), positions),
              file=sys.stderr)
    import cluster_client
    import cluster_worker
    shipped = [args.datagen] + ([args.net] if args.net and args.net != 'builtin' else [])
    cluster = cluster_client.Cluster(args.scheduler, args.jobs, shipped)
    options = ['--nodes', str(args.nodes), '--seed', str(args.seed), '--hash', str(args.hash),
               '--max-plies', str(args.max_plies)]
    if args.net:
        options += ['--net', 'builtin' if args.net == 'builtin' else {'ship': cluster.members[args.net]}]
    tasks = cluster_client.Tasks(cluster, cluster_worker.datagen_batch)
    data = open(os.path.join(args.out, DATA), 'ab')
    state = open(os.path.join(args.out, STATE), 'a')
    started, last, fresh = time.monotonic(), 0.0, 0
    nxt = 0
    error = None
    interrupted = False
    clean_stop.stop_cleanly_on_term()
    try:
        while positions < args.positions and error is None:
            while len(tasks) < max(2 * cluster.threads(), 2):
                while nxt in done:
                    nxt += 1
                tasks.submit(nxt, cluster.members[args.datagen], options, nxt * args.batch_games,
                             args.batch_games)
                nxt += 1
            for batch, result, failure in tasks.poll(0.5):
                if failure:
                    error = failure
                    break
                records = result[1]
                data.write(records)
                data.flush()
                positions += len(records) // RECORD
                size += len(records)
                state.write('%d %d %d\n' % (batch, positions, size))
                state.flush()
                done.add(batch)
                fresh += len(records) // RECORD
            now = time.monotonic()
            if now - last >= args.progress:
                last = now
                print('datagen_cluster: %d positions, %d batches, %.0f positions/s, %.0f s' % (
                    positions, len(done), fresh / max(now - started, 1e-9), now - started),
                    file=sys.stderr, flush=True)
    except KeyboardInterrupt:
        interrupted = True  # the batches written stay: the same command goes on
    finally:
        tasks.cancel()
        cluster.close()
        data.close()
        state.close()
    elapsed = time.monotonic() - started
    print('datagen_cluster: done: %d positions from %d batches in %s (%d positions in %.0f s, %.0f positions/s)'
          % (positions, len(done), args.out, fresh, elapsed, fresh / max(elapsed, 1e-9)))
    if error:
        print('datagen_cluster(): %s' % error, file=sys.stderr)
        return 1
    return 130 if interrupted else 0


if __name__ == '__main__':
    sys.exit(main())
