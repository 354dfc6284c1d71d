import type { ReactNode } from 'react';

/** Something drawn below a new-side line: a comment thread, an open comment box. */
export interface DiffNote {
  key: string;
  line: number;
  node: ReactNode;
}

export interface FileDiffProps {
  /** One file's part of a unified diff, from its "diff --git" line. */
  patch: string;
  layout: 'unified' | 'split';
  dark: boolean;
  notes?: DiffNote[];
  /** A new-side line number was clicked. */
  onLineNumber?: (line: number) => void;
  /** New-side lines from `start` to `end` were picked by dragging over their numbers. */
  onRange?: (start: number, end: number) => void;
}
