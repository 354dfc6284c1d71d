import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';
import { frame, Journal } from '../src/persist/journal.ts';

const dirs: string[] = [];
afterEach(() => {
  for (const dir of dirs.splice(0)) rmSync(dir, { recursive: true, force: true });
});

function journalFile(): string {
  const dir = mkdtempSync(path.join(tmpdir(), 'journal-'));
  dirs.push(dir);
  return path.join(dir, 'journal.log');
}

const records = ['{"n":1}', '{"n":2,"text":"two"}', `{"n":3,"pad":"${'x'.repeat(300)}"}`].map((t) => Buffer.from(t));
const whole = Buffer.concat(records.map(frame));
const endOfSecond = frame(records[0]).length + frame(records[1]).length;

describe('the journal', () => {
  it.each([
    ['nothing wrong', whole, 3],
    ['cut inside the last header', whole.subarray(0, endOfSecond + 5), 2],
    ['cut inside the last record', whole.subarray(0, whole.length - 10), 2],
    ['a flipped byte in the last record', Buffer.concat([whole.subarray(0, whole.length - 1), Buffer.from([whole[whole.length - 1] ^ 1])]), 2],
    ['a flipped byte in the second record', Buffer.concat([whole.subarray(0, endOfSecond - 2), Buffer.from([whole[endOfSecond - 2] ^ 4]), whole.subarray(endOfSecond - 1)]), 1],
    ['zeros after the last record, as a disk may leave', Buffer.concat([whole, Buffer.alloc(64)]), 3],
    ['a length far beyond the file', Buffer.concat([whole, Buffer.from([0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0])]), 3],
  ])('%s: keeps the whole records before the damage, cuts the rest off and appends after them', (_name, bytes, kept) => {
    const file = journalFile();
    writeFileSync(file, bytes);
    const { journal, records: read, dropped } = Journal.open(file);
    expect(read.map(String)).toEqual(records.slice(0, kept).map(String));
    expect(dropped).toBe(bytes.length - statSync(file).size);
    journal.append(Buffer.from('{"n":4}'));
    journal.close();
    const again = Journal.open(file);
    again.journal.close();
    expect(again.records.map(String)).toEqual([...records.slice(0, kept), Buffer.from('{"n":4}')].map(String));
    expect(again.dropped).toBe(0);
    expect(readFileSync(file).length).toBe(statSync(file).size);
  });
});
