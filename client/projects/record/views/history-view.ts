// The History page's views.
export type HistoryView = 'activity' | 'changelog' | 'decisions';
export const VIEWS = [
  { value: 'activity' as const, label: 'Activity' },
  { value: 'changelog' as const, label: 'Changelog' },
  { value: 'decisions' as const, label: 'Decisions' },
];
