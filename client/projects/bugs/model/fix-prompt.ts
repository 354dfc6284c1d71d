// The prompt a "Fix it" session starts with: the report in words an agent can act on.
import type { BugReport } from './report.ts';
import { stepWord } from './words.ts';

const STEPS = 60;
const CONSOLE = 40;
const CALLS = 30;

const seconds = (at: number): string => at.toFixed(1);

export function fixPrompt(task: { key: string; title: string }, report: BugReport, checkInBrowser: boolean): string {
  const lines: string[] = [`Fix this bug, ${task.key}: ${task.title}`, ''];
  if (report.what_happened.trim()) lines.push('What happened:', report.what_happened, '');
  lines.push(`Page: ${report.page_url}`);
  if (report.browser) lines.push(`Browser: ${report.browser}`);
  if (report.steps.length > 0) {
    lines.push('', 'What was done on the page (seconds from the start of the test):');
    for (const s of report.steps.slice(-STEPS)) lines.push(`  ${seconds(s.at)}  ${stepWord(s.kind)}: ${s.what}`);
  }
  const noisy = report.console.filter((c) => c.level !== 'log');
  if (noisy.length > 0) {
    lines.push('', 'Console errors and warnings:');
    for (const c of noisy.slice(-CONSOLE)) lines.push(`  ${seconds(c.at)}  ${c.level}: ${c.text}`);
  }
  const failed = report.network.filter((c) => c.failed);
  if (failed.length > 0) {
    lines.push('', 'Calls that failed:');
    for (const c of failed.slice(-CALLS)) {
      lines.push(`  ${seconds(c.at)}  ${c.method.toUpperCase()} ${c.url} -> ${c.status === null ? 'no answer' : c.status}${c.ms === null ? '' : ` (${c.ms} ms)`}`);
      if (c.sent) lines.push(`    Sent: ${c.sent}`);
      if (c.came_back) lines.push(`    Came back: ${c.came_back}`);
    }
  }
  lines.push('', 'Values shown as ******** were masked before the report left the browser.');
  lines.push(checkInBrowser ? `When it is fixed, ask to use my browser and check the fix on ${report.page_url}.` : 'Do not ask to use my browser for this.');
  return lines.join('\n');
}
