import { describe, expect, it } from 'vitest';
import { agentTitle } from '../src/runner/runner.ts';
import { titleFromPrompt } from '../src/store/sessions.ts';

// The name the agent gives a session, and the one it has until then, read as whole thoughts.
const cases: [request: string, name: string][] = [
  ['Make the checkout faster', 'Make the checkout faster'],
  ['Rework the checkout page so that it loads in under a second on phones', 'Rework the checkout page'],
  ['Rework the checkout page so that', 'Rework the checkout page'],
  ['Fix the bug that empties the cart after signing in with Google', 'Fix the bug that empties…'],
  ['Add Apple Pay and Google Pay at checkout for every customer', 'Add Apple Pay and Google Pay…'],
  ['Lazy-load the gallery images. Keep the first one eager.', 'Lazy-load the gallery images'],
  ['Why does the search list sold-out items first?', 'Why does the search list sold-out items first?'],
  ['update the README, then tag a release and write the notes', 'Update the README'],
  ['  Tidy   the\ncart code\n\nAnswer in English and keep it short.', 'Tidy the cart code'],
  ['- Move invoice PDFs to the new template and drop the old one', 'Move invoice PDFs to the new…'],
  ['', 'New session'],
  ['Supercalifragilisticexpialidocious'.repeat(4), `${'Supercalifragilisticexpialidocious'.repeat(4).slice(0, 79)}…`],
];

describe('session names', () => {
  it.each(cases)('%j is named %j', (request, name) => {
    expect(agentTitle(request)).toBe(name);
    expect(titleFromPrompt(request)).toBe(name);
  });

  it('never ends on a word that promises more, and stays within 80 characters', () => {
    const dangling = /\b(the|a|an|to|of|so|that|and|for|with)$/i;
    for (const [request] of cases) {
      const name = agentTitle(request);
      expect(name.length).toBeLessThanOrEqual(80);
      expect(name.replace(/…$/, '')).not.toMatch(dangling);
    }
  });
});
