// Puts text on the clipboard and says so, or says it did not go through.
import { notice } from '../../../core/ui/notice.ts';

export async function copy(text: string, title: string, detail: string): Promise<void> {
  try {
    await navigator.clipboard.writeText(text);
    notice({ title, detail });
  } catch {
    notice({ tone: 'red', title: 'That did not go through' });
  }
}
