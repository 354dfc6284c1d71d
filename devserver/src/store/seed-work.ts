// What the demo's finished session changed, as its agent saw it: the files before and after, and
// the branch's patch as git wrote it.

export const DEMO_FILES = {
  catalog: {
    before: `export interface Product {
  id: string;
  name: string;
  cents: number;
}
`,
    after: `export interface Product {
  id: string;
  name: string;
  cents: number;
  /** Out of stock in every warehouse. */
  soldOut: boolean;
}
`,
  },
  rank: {
    before: `import type { Product } from '../catalog';

/** Orders search hits by how well their names match the query. */
export function rank(hits: Product[], query: string): Product[] {
  const q = query.toLowerCase();
  return [...hits].sort((a, b) => score(b, q) - score(a, q));
}

function score(product: Product, q: string): number {
  const name = product.name.toLowerCase();
  if (name === q) return 3;
  if (name.startsWith(q)) return 2;
  return name.includes(q) ? 1 : 0;
}
`,
    after: `import type { Product } from '../catalog';

/** Orders search hits by how well their names match the query; sold-out items go last. */
export function rank(hits: Product[], query: string): Product[] {
  const q = query.toLowerCase();
  return [...hits].sort((a, b) => Number(a.soldOut) - Number(b.soldOut) || score(b, q) - score(a, q));
}

function score(product: Product, q: string): number {
  const name = product.name.toLowerCase();
  if (name === q) return 3;
  if (name.startsWith(q)) return 2;
  return name.includes(q) ? 1 : 0;
}
`,
  },
  test: {
    after: `import { describe, expect, it } from 'vitest';
import { rank } from './rank';

const item = (name: string, soldOut = false) => ({ id: name, name, soldOut, cents: 1200 });

describe('rank', () => {
  it('puts sold-out items after the ones in stock', () => {
    const hits = [item('Kettle', true), item('Kettle scale'), item('Gooseneck kettle')];
    expect(rank(hits, 'kettle').map((p) => p.name)).toEqual(['Kettle scale', 'Gooseneck kettle', 'Kettle']);
  });
});
`,
  },
  checkout: `import { total, type Line } from './cart';

// The checkout renders every line again on each keystroke.
export function checkout(lines: Line[]): string {
  return \`Total: \${total(lines) / 100}\`;
}
`,
  checkoutFolded: `import { total, type Line } from './cart';

/** One page: the address and payment sections open in place once the part before them is filled in. */
export function checkout(lines: Line[], filled: { address: boolean }): string[] {
  const sections = ['Your order', \`Total: \${total(lines) / 100}\`, 'Address'];
  if (filled.address) sections.push('Payment');
  return sections;
}
`,
};

export const SEARCH_PATCH = {
  files: [
    { path: 'src/catalog.ts', added: 2, removed: 0 },
    { path: 'src/search/rank.test.ts', added: 11, removed: 0 },
    { path: 'src/search/rank.ts', added: 2, removed: 2 },
  ],
  patch: `diff --git a/src/catalog.ts b/src/catalog.ts
index 6bc6f3a..c1942c0 100644
--- a/src/catalog.ts
+++ b/src/catalog.ts
@@ -2,4 +2,6 @@ export interface Product {
   id: string;
   name: string;
   cents: number;
+  /** Out of stock in every warehouse. */
+  soldOut: boolean;
 }
diff --git a/src/search/rank.test.ts b/src/search/rank.test.ts
new file mode 100644
index 0000000..7e18bd2
--- /dev/null
+++ b/src/search/rank.test.ts
@@ -0,0 +1,11 @@
+import { describe, expect, it } from 'vitest';
+import { rank } from './rank';
+
+const item = (name: string, soldOut = false) => ({ id: name, name, soldOut, cents: 1200 });
+
+describe('rank', () => {
+  it('puts sold-out items after the ones in stock', () => {
+    const hits = [item('Kettle', true), item('Kettle scale'), item('Gooseneck kettle')];
+    expect(rank(hits, 'kettle').map((p) => p.name)).toEqual(['Kettle scale', 'Gooseneck kettle', 'Kettle']);
+  });
+});
diff --git a/src/search/rank.ts b/src/search/rank.ts
index a3f6838..45c66ac 100644
--- a/src/search/rank.ts
+++ b/src/search/rank.ts
@@ -1,9 +1,9 @@
 import type { Product } from '../catalog';
 
-/** Orders search hits by how well their names match the query. */
+/** Orders search hits by how well their names match the query; sold-out items go last. */
 export function rank(hits: Product[], query: string): Product[] {
   const q = query.toLowerCase();
-  return [...hits].sort((a, b) => score(b, q) - score(a, q));
+  return [...hits].sort((a, b) => Number(a.soldOut) - Number(b.soldOut) || score(b, q) - score(a, q));
 }
 
 function score(product: Product, q: string): number {
`,
};
