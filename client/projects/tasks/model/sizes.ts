// File sizes and the upload limit.

export const MAX_TASK_FILE_BYTES = 10_485_760;

/** "<n> B" below 1024, "<n> KB" (rounded) below 1 MB, else "<n.n> MB". */
export function fileSize(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1_048_576) return `${Math.round(bytes / 1024)} KB`;
  return `${(bytes / 1_048_576).toFixed(1)} MB`;
}

export function tooLarge(bytes: number): boolean {
  return bytes > MAX_TASK_FILE_BYTES;
}
