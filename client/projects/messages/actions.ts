// The message action menu's entries and its search.

export interface MessageAction {
  id: string;
  label: string;
  /** The key that does it from the feed ("R", "E"). */
  keyHint?: string;
  tip?: string;
  danger?: boolean;
  run: () => void;
}

/** Sections of actions; separators stand between the non-empty ones. */
export type ActionSections = readonly (readonly MessageAction[])[];

export function filterActions(sections: ActionSections, query: string): MessageAction[][] {
  const q = query.trim().toLowerCase();
  return sections.map((s) => s.filter((a) => !q || a.label.toLowerCase().includes(q))).filter((s) => s.length > 0);
}
