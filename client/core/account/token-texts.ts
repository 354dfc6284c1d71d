// Words and snippets of the "API and MCP" page.
import { shortDate } from '../format/index.ts';
import { TOKEN_PREFIX, type ApiTokenRecord } from './records.ts';

export type TokenEnds = '30' | '90' | '365' | 'never';

export const TOKEN_ENDS: ReadonlyArray<{ value: TokenEnds; label: string }> = [
  { value: '30', label: 'In 30 days' },
  { value: '90', label: 'In 90 days' },
  { value: '365', label: 'In a year' },
  { value: 'never', label: 'Never' },
];

/** The days sent to the server, or nothing for a token that never ends. */
export function tokenDays(ends: TokenEnds): number | undefined {
  return ends === 'never' ? undefined : Number(ends);
}

export function tokenShown(token: ApiTokenRecord): string {
  return `${TOKEN_PREFIX}…${token.hint}`;
}

export function tokenMay(readOnly: boolean): string {
  return readOnly ? 'Only read' : 'Read and change';
}

/** The line under a freshly made token's name. */
export function madeLine(token: ApiTokenRecord): string {
  return (
    (token.read_only ? 'Only reads' : 'Reads and changes') +
    ' · ' +
    (token.expires_at ? 'ends ' + shortDate(token.expires_at) : 'never ends')
  );
}

/** Registers the MCP server with an agent (Claude Code's command line), passing the three settings. */
export function mcpSnippet(address: string, projectKey: string | null): string {
  return [
    'claude mcp add dovrel \\',
    `  -e DOVREL_URL=${address} \\`,
    '  -e DOVREL_TOKEN=<your token> \\',
    `  -e DOVREL_PROJECT=${projectKey || '<project key>'} \\`,
    '  -- npx -y @dovrel/mcp',
  ].join('\n');
}

export function sdkSnippet(address: string): string {
  return [
    "import { Dovrel } from '@dovrel/sdk';",
    '',
    'const dovrel = new Dovrel({',
    `  url: '${address}',`,
    '  token: process.env.DOVREL_TOKEN,',
    '});',
    'const projects = await dovrel.projects.list();',
  ].join('\n');
}
