import { describe, expect, it } from 'vitest';
import { parseReferenceChoices } from './references.ts';

describe('references a new task may be filed under', () => {
  it('keeps only what the team sees', () => {
    const answer = {
      references: [
        { id: 'r1', title: 'Shown', shared_at: '2026-01-02T00:00:00Z' },
        { id: 'r2', title: 'Only its sender', shared_at: null },
        { id: 'r3', title: '', url: 'https://a.test/x', shared_at: '2026-01-02T00:00:00Z' },
      ],
    };
    expect(parseReferenceChoices(answer)).toEqual([
      { id: 'r1', title: 'Shown' },
      { id: 'r3', title: 'https://a.test/x' },
    ]);
  });
});
