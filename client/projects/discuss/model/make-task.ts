// The needs line of the make-a-task dialog.

export function needsText(needs: readonly number[], tasks: readonly { number: number; key: string }[]): string {
  if (needs.length === 0) return 'Ready';
  if (needs.length === 1) return `Waiting on ${tasks.find((t) => t.number === needs[0])?.key ?? `#${needs[0]}`}`;
  return `Waiting on ${needs.length} tasks`;
}
