// The saves in the browser's storage (IndexedDB), file by file, so that tabs of the page share
// them as two desktop games share one folder: a save puts only the file saved, at once; every
// other tab is told and takes the new copy; a tab never deletes what it did not delete itself.
// The records keep the layout emscripten's IDBFS gave them (database "/save", store FILE_DATA,
// the path as key), so the saves of earlier versions of the page are read as they are.
'use strict';
window.KaruneoSaves = (() => {
  const DB_NAME = '/save';
  const DB_VERSION = 21;
  const STORE = 'FILE_DATA';
  const TIMEOUT_MS = 5000;  // a request the browser never answers (a frozen page's) gives up
  const CHANNEL = 'karuneo-saves';

  // Rejects after `ms` unless `promise` settles first.
  function within(promise, ms, what) {
    let timer;
    return Promise.race([
      promise.finally(() => clearTimeout(timer)),
      new Promise((_, reject) => { timer = setTimeout(() => reject(new Error(`${what}: no answer`)), ms); }),
    ]);
  }

  function request(req) {
    return new Promise((resolve, reject) => {
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error || new Error('the request failed'));
    });
  }

  // One store of saves, mounted at `root` in the program's file system FS once it exists.
  function create({ root = '/save', skip = () => false, onLost = () => {}, onChange = () => {},
                   report = (line) => console.warn(line) } = {}) {
    let db = null;           // the open connection, or null (closed, lost or never had)
    let opening = null;      // the open in progress
    let usable = typeof indexedDB !== 'undefined' && indexedDB !== null;
    let FS = null;
    const known = new Map(); // path -> mtime (ms) of the copy this tab last read or put
    const unsaved = new Set(); // paths whose put has not been confirmed yet
    let queue = Promise.resolve();
    const channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(CHANNEL) : null;

    function open() {
      if (db) return Promise.resolve(db);
      if (!usable) return Promise.reject(new Error('this browser gives the page no IndexedDB'));
      if (!opening) {
        opening = within(new Promise((resolve, reject) => {
          let req;
          try {
            req = indexedDB.open(DB_NAME, DB_VERSION);
          } catch (error) {
            reject(error);  // some private modes throw here
            return;
          }
          req.onupgradeneeded = () => {
            const store = req.result.objectStoreNames.contains(STORE)
              ? req.transaction.objectStore(STORE) : req.result.createObjectStore(STORE);
            if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
          };
          req.onsuccess = () => resolve(req.result);
          req.onerror = () => reject(req.error || new Error('cannot open the database'));
          req.onblocked = () => reject(new Error('the database is held by an older version of the page'));
        }), TIMEOUT_MS, 'opening the browser\'s storage').then((opened) => {
          opened.onclose = () => { if (db === opened) db = null; };  // site data cleared, say
          opened.onversionchange = () => { opened.close(); if (db === opened) db = null; };
          db = opened;
          return opened;
        }).finally(() => { opening = null; });
      }
      return opening;
    }

    // Closed while the page sits in the back-forward cache, so that it holds nothing open there.
    function close() {
      if (db) db.close();
      db = null;
    }

    async function transaction(mode, work) {
      const conn = await open();
      const tx = conn.transaction(STORE, mode);
      const done = new Promise((resolve, reject) => {
        tx.oncomplete = () => resolve();
        tx.onabort = tx.onerror = () => reject(tx.error || new Error('the transaction was aborted'));
      });
      const result = await work(tx.objectStore(STORE));
      await within(done, TIMEOUT_MS, 'writing to the browser\'s storage');
      return result;
    }

    // Every record under root: [[path, entry], ...].
    async function readAll() {
      return within(transaction('readonly', async (store) => {
        const [keys, values] = await Promise.all([request(store.getAllKeys()), request(store.getAll())]);
        return keys.map((k, i) => [String(k), values[i]]);
      }), TIMEOUT_MS, 'reading the browser\'s storage');
    }

    const inRoot = (path) => path === root || path.startsWith(`${root}/`);

    function mkdirs(path) {
      let at = '';
      for (const part of path.split('/').filter(Boolean)) {
        at += `/${part}`;
        if (!FS.analyzePath(at).exists) FS.mkdir(at);
      }
    }

    // A stored file into this tab's copy, unless this tab has a newer one of its own.
    function take(path, entry) {
      if (!inRoot(path) || skip(path) || !entry || typeof entry.mode !== 'number') return false;
      if (FS.isDir(entry.mode)) { mkdirs(path); return false; }
      if (!FS.isFile(entry.mode) || !(entry.contents instanceof Uint8Array)) return false;
      const stamp = entry.timestamp instanceof Date ? entry.timestamp.getTime() : Number(entry.timestamp) || 0;
      if (unsaved.has(path)) return false;  // this tab's own save is still on its way
      const here = FS.analyzePath(path);
      if (here.exists) {
        const same = known.get(path) === stamp;
        if (same) return false;
        const bytes = FS.readFile(path);
        if (bytes.length === entry.contents.length && bytes.every((b, i) => b === entry.contents[i])) {
          known.set(path, stamp);
          return false;
        }
      }
      mkdirs(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, entry.contents);
      try { FS.utime(path, stamp, stamp); } catch { /* the time is only a hint */ }
      known.set(path, FS.stat(path).mtime.getTime());
      return true;
    }

    // What storage holds now, into this tab's copy; nothing of the tab's is deleted.
    async function refresh() {
      if (!FS || !usable) return;
      let changed = 0;
      for (const [path, entry] of await readAll()) if (take(path, entry)) changed += 1;
      if (changed) onChange();
    }

    async function put(path) {
      let stat;
      try {
        stat = FS.stat(path);
      } catch {
        unsaved.delete(path);
        return;  // gone again before its turn
      }
      if (!FS.isFile(stat.mode)) return;
      const entry = { timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path) };
      await transaction('readwrite', (store) => { store.put(entry, path); });
      known.set(path, stat.mtime.getTime());
      unsaved.delete(path);
      channel?.postMessage({ saved: path });
    }

    // One file into storage, after the saves before it; a lost connection is opened once more.
    function save(path) {
      if (!FS || !inRoot(path) || skip(path)) return Promise.resolve();
      unsaved.add(path);
      if (!usable) return Promise.resolve();
      queue = queue.then(() => put(path).catch((first) => {
        close();
        return put(path).catch((error) => {
          report(`karuneo: cannot keep ${path} in the browser's storage: ${error.message || error} (first try: ${first.message || first})`);
          onLost(error);
        });
      }));
      return queue;
    }

    // The files under root that changed since this tab last read or put them.
    function changedFiles() {
      const out = [];
      const walk = (dir) => {
        for (const name of FS.readdir(dir)) {
          if (name === '.' || name === '..') continue;
          const path = `${dir}/${name}`;
          if (skip(path)) continue;
          const stat = FS.stat(path);
          if (FS.isDir(stat.mode)) walk(path);
          else if (FS.isFile(stat.mode) && known.get(path) !== stat.mtime.getTime()) out.push(path);
        }
      };
      if (FS.analyzePath(root).exists) walk(root);
      return out;
    }

    // The program replaced a file (its path, or none: every file that changed).
    function written(path) {
      if (!FS) return Promise.resolve();
      const paths = path ? [path] : changedFiles();
      return Promise.all(paths.map(save));
    }

    // Before the program starts: root made, and filled from storage. Says whether storage is
    // there (false: the saves live only as long as the page).
    async function start(fs) {
      FS = fs;
      mkdirs(root);
      if (!usable) return false;
      try {
        await refresh();
        return true;
      } catch (error) {
        report(`karuneo: cannot read the saves from the browser's storage: ${error.message || error}`);
        usable = false;
        close();
        return false;
      }
    }

    // After the page was frozen or in the back-forward cache: saves left unconfirmed go again,
    // and what other tabs saved meanwhile comes in.
    async function resume() {
      if (!FS || !usable) return;
      for (const path of [...unsaved]) save(path);
      await queue;
      await refresh().catch((error) => report(`karuneo: cannot read the saves again: ${error.message || error}`));
    }

    if (channel) {
      channel.onmessage = async (event) => {
        const path = event.data?.saved;
        if (!FS || !usable || typeof path !== 'string') return;
        try {
          const entry = await within(transaction('readonly', (store) => request(store.get(path))),
                                     TIMEOUT_MS, 'reading the browser\'s storage');
          if (take(path, entry)) onChange();
        } catch (error) {
          report(`karuneo: cannot read ${path} that another tab saved: ${error.message || error}`);
        }
      };
    }

    return {
      start, written, resume, close, refresh,
      get usable() { return usable; },
      get pending() { return unsaved.size; },
      settled: () => queue,
    };
  }

  return { create };
})();
