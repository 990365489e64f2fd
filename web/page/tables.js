// The endgame tables the page gives its engine (engine.mjs's FileServer
// source): the 3- and 4-piece set served with the page (syzygy/, listed in
// syzygy/index.json), fetched one file at a time as the engine first probes
// it and kept in the browser's cache for offline use, and a folder of the
// player's own tables picked with the browser's file picker, read from disk.
// The engine sees them as the folders SERVED and OWN (the SyzygyPath value
// syzygyPath() gives).
import { $ } from './dom.js';

export const SERVED = '/page/syzygy', OWN = '/page/own';
export const TABLE_CACHE = 'quillfeint-tables';
const TABLE_NAME = /^K[KQRBNP]*v[KQRBNP]*\.rtb[wz]$/;

export class TableFiles {
  // base: the URL of the served folder.
  constructor(base = new URL('syzygy/', globalThis.location?.href)) {
    this.base = base;
    this.served = new Map();  // name -> size
    this.own = new Map();     // name -> File
    this.fetched = [];        // the served files the engine asked for, in order
    this.missing = new Set(); // the served files that could not be had (offline, not kept)
  }

  // Reads the list of served tables; none when the page was built without
  // them or the list cannot be had (offline before any visit).
  async load() {
    let list = null;
    const url = new URL('index.json', this.base).href;
    try {
      // A list that does not come in time is none: the page goes on without.
      const response = await fetch(url, { signal: AbortSignal.timeout(15000) });
      if (response.ok) list = await response.json();
    } catch {
      const kept = await globalThis.caches?.match(url);
      if (kept) list = await kept.json();
    }
    this.served = new Map((Array.isArray(list) ? list : []).filter((t) => TABLE_NAME.test(t?.name))
      .map((t) => [t.name, t.size]));
    return this.served.size;
  }

  // Takes the table files among files (a folder's, from an <input
  // webkitdirectory>), in place of those picked before; returns how many.
  pick(files) {
    this.own = new Map([...files].filter((f) => TABLE_NAME.test(f.name)).map((f) => [f.name, f]));
    return this.own.size;
  }

  // The SyzygyPath value for the folders there are tables in ('' for none).
  syzygyPath() {
    return [this.served.size && SERVED, this.own.size && OWN].filter(Boolean).join(':');
  }

  list(folder) {
    if (folder == SERVED) return [...this.served.keys()];
    if (folder == OWN) return [...this.own.keys()];
    return null;
  }

  // The bytes of a file, from the cache or the server (served) or the disk
  // (own); null for a path the page does not serve.
  async read(path) {
    const slash = path.lastIndexOf('/');
    const folder = path.slice(0, slash), name = path.slice(slash + 1);
    if (folder == OWN) {
      const file = this.own.get(name);
      return file ? new Uint8Array(await file.arrayBuffer()) : null;
    }
    if (folder != SERVED || !this.served.has(name)) return null;
    this.fetched.push(name);
    const url = new URL(name, this.base).href;
    const cache = await globalThis.caches?.open(TABLE_CACHE).catch(() => null);
    let response = await cache?.match(url);
    if (!response) {
      response = await fetch(url).catch((e) => {
        this.missing.add(name);
        throw e;
      });
      if (!response.ok) {
        this.missing.add(name);
        throw new Error(`${name}: ${response.status}`);
      }
      this.missing.delete(name);
      await cache?.put(url, response.clone()).catch(() => {});  // full storage: fetched again next time
    }
    return new Uint8Array(await response.arrayBuffer());
  }
}

// Shows what tables there are beside the folder picker (#tables-status) and
// takes the folder the player picks (#tables-folder), then calls picked().
// Returns the function that shows them again.
export function bindTablesUi(tables, picked) {
  function show() {
    const served = tables.served.size, own = tables.own.size;
    $('tables-status').textContent = [served && `${served} files with the page`, own && `${own} of yours`]
      .filter(Boolean).join(', ') || 'none';
  }
  $('tables-folder').addEventListener('change', (e) => {
    tables.pick(e.target.files);
    show();
    picked();
  });
  return show;
}

// The table name of a position's material, as Syzygy names its files (the
// side with more first: "KRvKN"), among the names given.
export function materialName(pos, names) {
  const side = (color) => [['king', 'K'], ['queen', 'Q'], ['rook', 'R'], ['bishop', 'B'], ['knight', 'N'], ['pawn', 'P']]
    .map(([role, letter]) => letter.repeat(pos.board.pieces(color, role).size())).join('');
  const w = side('white'), b = side('black');
  return [`${w}v${b}`, `${b}v${w}`].find((n) => names.has(`${n}.rtbw`) || names.has(`${n}.rtbz`)) || null;
}

// Says under the lines when the tables of the position's material could
// not be had (offline, and never fetched before): "KRvKN: table not
// downloaded"; nothing otherwise.
export function showMissingTable(pos, tables) {
  const name = tables.missing.size ? materialName(pos, tables.served) : null;
  const missing = name && (tables.missing.has(`${name}.rtbw`) || tables.missing.has(`${name}.rtbz`));
  $('tb-missing').textContent = missing ? `${name}: table not downloaded (offline); the engine searches without it` : '';
  $('tb-missing').hidden = !missing;
}

