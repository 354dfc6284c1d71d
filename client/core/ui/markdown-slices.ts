// How much of a long Markdown text is drawn in one go: blocks are taken until their estimated cost
// passes a budget a frame can afford, and at least one, so drawing always moves on.

/** The estimated cost of one slice: about a few tens of milliseconds of parsing and drawing. */
export const SLICE_BUDGET = 2000;

// Marks cost the parser more than plain characters.
function isMark(code: number): boolean {
  // * _ [ ] ~ < `
  return code === 0x2a || code === 0x5f || code === 0x5b || code === 0x5d || code === 0x7e || code === 0x3c || code === 0x60;
}

export function blockCost(block: string): number {
  let marks = 0;
  for (let i = 0; i < block.length; i++) if (isMark(block.charCodeAt(i))) marks++;
  return block.length + 8 * marks;
}

/** The index after the last block of the slice that starts at `from`. */
export function blocksInSlice(blocks: readonly string[], from: number, budget = SLICE_BUDGET): number {
  let cost = 0;
  let i = from;
  while (i < blocks.length) {
    cost += blockCost(blocks[i]);
    if (cost > budget && i > from) break;
    i++;
  }
  return i;
}
