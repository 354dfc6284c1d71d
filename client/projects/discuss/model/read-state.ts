// When the reader's read marks go to the server: while the list (or a thread) is shown and the page
// is visible, once it is loaded, again whenever its `last_seq` moves, and when the page is seen again.

/** The key a read is made for; null while nothing should be read. */
export function readKey(shown: boolean, visible: boolean, lastSeq: number | null | undefined): string | null {
  return shown && visible && typeof lastSeq === 'number' ? String(lastSeq) : null;
}

/** Says whether a read goes out: each time the key turns to a new non-null value. */
export class ReadKeeper {
  private last: string | null = null;

  next(key: string | null): boolean {
    const go = key !== null && key !== this.last;
    this.last = key;
    return go;
  }
}
