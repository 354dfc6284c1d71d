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

/** One file of a list: its patch, whether it is folded, and what is drawn under its lines. */
export interface DiffListFile {
  id: string;
  patch: string;
  collapsed: boolean;
  notes: DiffNote[];
  /** Changes whenever the notes drawn change, so the file is drawn again. */
  sig: string;
}

export interface DiffListProps {
  files: DiffListFile[];
  layout: 'unified' | 'split';
  dark: boolean;
  className?: string;
  /** The file's header, drawn above its lines. */
  header: (id: string) => ReactNode;
  /** Its height in pixels (40 unless told). */
  headerHeight?: number;
  footer?: ReactNode;
  onLineNumber: (id: string, line: number) => void;
  onRange: (id: string, start: number, end: number) => void;
}

export interface DiffListHandle {
  scrollTo: (id: string) => void;
}
