import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';

// Every module of the server and the modules it imports (type-only imports too), so that a domain
// never reaches another domain that reaches back.

const SRC = fileURLToPath(new URL('../src', import.meta.url));
const IMPORT = /^\s*(?:import|export)\s[^'"]*?from\s+['"](\.{1,2}\/[^'"]+)['"]/gm;
const BARE_IMPORT = /^\s*import\s+['"](\.{1,2}\/[^'"]+)['"]/gm;

function sources(dir: string): string[] {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) return sources(full);
    return /\.(ts|mts)$/.test(entry.name) ? [full] : [];
  });
}

export function importGraph(files: string[], read: (file: string) => string): Map<string, string[]> {
  const graph = new Map<string, string[]>();
  for (const file of files) {
    const text = read(file);
    const targets = [...text.matchAll(IMPORT), ...text.matchAll(BARE_IMPORT)].map((m) => path.resolve(path.dirname(file), m[1]));
    graph.set(file, [...new Set(targets)].filter((t) => files.includes(t)));
  }
  return graph;
}

/** The first circle found, as a list of files from and back to one of them; null when there is none. */
export function findCycle(graph: Map<string, string[]>): string[] | null {
  const done = new Set<string>();
  const onPath: string[] = [];
  const visit = (file: string): string[] | null => {
    const at = onPath.indexOf(file);
    if (at !== -1) return [...onPath.slice(at), file];
    if (done.has(file)) return null;
    onPath.push(file);
    for (const next of graph.get(file) ?? []) {
      const cycle = visit(next);
      if (cycle) return cycle;
    }
    onPath.pop();
    done.add(file);
    return null;
  };
  for (const file of [...graph.keys()].sort()) {
    const cycle = visit(file);
    if (cycle) return cycle;
  }
  return null;
}

describe('imports of the development server', () => {
  it('finds a circle in a small graph, through type-only imports too', () => {
    const files = ['/s/a.ts', '/s/b.ts', '/s/c.ts'];
    const text: Record<string, string> = {
      '/s/a.ts': "import { b } from './b.ts';\n",
      '/s/b.ts': "import type { C } from './c.ts';\n",
      '/s/c.ts': "export { a } from './a.ts';\n",
    };
    expect(findCycle(importGraph(files, (f) => text[f]))).toEqual(['/s/a.ts', '/s/b.ts', '/s/c.ts', '/s/a.ts']);
    text['/s/c.ts'] = '';
    expect(findCycle(importGraph(files, (f) => text[f]))).toBeNull();
  });

  it('has no circle', () => {
    const files = sources(SRC);
    const graph = importGraph(files, (f) => readFileSync(f, 'utf8'));
    expect([...graph.values()].flat().length).toBeGreaterThan(50);
    const cycle = findCycle(graph);
    expect(cycle?.map((f) => path.relative(SRC, f)).join(' → ') ?? null).toBeNull();
  });

  it('keeps the store core free of domains', () => {
    const core = path.join(SRC, 'store', 'core.ts');
    const graph = importGraph(sources(SRC), (f) => readFileSync(f, 'utf8'));
    expect((graph.get(core) ?? []).map((f) => path.relative(SRC, f))).toEqual(['store/types.ts']);
  });
});
