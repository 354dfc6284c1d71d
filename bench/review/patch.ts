// A made-up branch patch of many files: one long file and many short ones, as git writes them.

export interface MadePatch {
  patch: string;
  files: number;
  lines: number;
  longPath: string;
}

function fileLines(n: number, seed: number): string[] {
  const out: string[] = [];
  for (let i = 0; i < n; i++) {
    const k = (i * 7 + seed) % 5;
    out.push(
      k === 0
        ? `export function step${seed}_${i}(input: number): number {`
        : k === 1
          ? `  const value = input * ${i % 97} + ${seed}; // keeps the order of the cart`
          : k === 2
            ? `  if (value > ${i}) return value - ${i % 13};`
            : k === 3
              ? `  return value;`
              : `}`,
    );
  }
  return out;
}

/** `files` files with `lines` changed lines in all; the one in the middle holds `longLines` of them. */
export function makePatch(files: number, lines: number, longLines: number): MadePatch {
  const long = Math.floor(files / 2);
  const parts: string[] = [];
  const per = Math.floor((lines - longLines) / (files - 1));
  const longPath = 'src/generated/schema.ts';
  for (let f = 0; f < files; f++) {
    const n = f === long ? longLines : per;
    const path = f === long ? longPath : `src/module${Math.floor(f / 10)}/part${f}.ts`;
    const body = fileLines(n, f);
    // Short files: half their lines new, half replacing old ones; the long one is all new.
    if (f === long) {
      parts.push(`diff --git a/${path} b/${path}`, 'new file mode 100644', '--- /dev/null', `+++ b/${path}`, `@@ -0,0 +1,${n} @@`, ...body.map((l) => `+${l}`));
    } else {
      const half = Math.floor(n / 2);
      parts.push(`diff --git a/${path} b/${path}`, `--- a/${path}`, `+++ b/${path}`, `@@ -1,${half} +1,${n - half} @@ export function part${f}()`);
      for (let i = 0; i < half; i++) parts.push(`-${body[i].replace('value', 'old')}`);
      for (let i = half; i < n; i++) parts.push(`+${body[i]}`);
    }
  }
  return { patch: parts.join('\n') + '\n', files, lines, longPath };
}
