// An append-only file of records, each framed as its length, a CRC-32 of its bytes and the bytes
// themselves. A record is whole or it is not there: reading stops at the first record that is cut
// short or fails its checksum (what a kill in the middle of a write leaves), and that torn tail is
// cut off before anything more is appended.
import { closeSync, fstatSync, fsyncSync, ftruncateSync, openSync, readSync, writeSync } from 'node:fs';
import { crc32 } from 'node:zlib';

const HEADER = 8;
/** Larger than any record this server writes; a length beyond it is damage, not a record. */
export const MAX_RECORD_BYTES = 512 * 1024 * 1024;

export function frame(payload: Buffer): Buffer {
  const header = Buffer.alloc(HEADER);
  header.writeUInt32BE(payload.length, 0);
  header.writeUInt32BE(crc32(payload), 4);
  return Buffer.concat([header, payload]);
}

/** The whole records at the start of `bytes`, and where the last of them ends. */
export function readRecords(bytes: Buffer): { records: Buffer[]; end: number } {
  const records: Buffer[] = [];
  let at = 0;
  while (bytes.length - at >= HEADER) {
    const length = bytes.readUInt32BE(at);
    const sum = bytes.readUInt32BE(at + 4);
    // No record is empty, so a zero length is a run of zeros a disk left after a crash, not a record.
    if (length === 0 || length > MAX_RECORD_BYTES || bytes.length - at - HEADER < length) break;
    const payload = bytes.subarray(at + HEADER, at + HEADER + length);
    if (crc32(payload) !== sum) break;
    records.push(payload);
    at += HEADER + length;
  }
  return { records, end: at };
}

export class Journal {
  private constructor(
    private fd: number,
    private size: number,
  ) {}

  /**
   * Opens (or makes) the journal at `file` and gives its whole records; a torn tail is cut off so
   * the next record follows the last whole one.
   */
  static open(file: string): { journal: Journal; records: Buffer[]; dropped: number } {
    const fd = openSync(file, 'a+');
    try {
      const size = fstatSync(fd).size;
      const bytes = Buffer.alloc(size);
      let read = 0;
      while (read < size) {
        const n = readSync(fd, bytes, read, size - read, read);
        if (n === 0) break;
        read += n;
      }
      const { records, end } = readRecords(bytes.subarray(0, read));
      if (end < size) {
        ftruncateSync(fd, end);
        fsyncSync(fd);
      }
      return { journal: new Journal(fd, end), records, dropped: size - end };
    } catch (err) {
      closeSync(fd);
      throw err;
    }
  }

  /** Bytes in the journal. */
  get bytes(): number {
    return this.size;
  }

  /** Appends one record and waits until it is on the disk. */
  append(payload: Buffer): void {
    if (payload.length === 0) throw new Error('A journal record is never empty.');
    const framed = frame(payload);
    let written = 0;
    while (written < framed.length) written += writeSync(this.fd, framed, written, framed.length - written);
    fsyncSync(this.fd);
    this.size += framed.length;
  }

  close(): void {
    if (this.fd >= 0) closeSync(this.fd);
    this.fd = -1;
  }
}
