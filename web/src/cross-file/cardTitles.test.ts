import { describe, expect, it } from 'vitest';
import { cardTitle as referenceTitle } from '../workspace-commands/cardReferences';
import { cardTitle } from './cardParts';

// Titles keep bracket text that never forms a link, so a line of thousands of brackets is read
// in one pass rather than scanned again from every bracket.
const BRACKETS = '['.repeat(10_000) + 'x' + ']'.repeat(10_000);

describe('card titles', () => {
  it.each([
    ['[The harbour](https://example.org) at dawn', 'The harbour at dawn'],
    ['![Map](assets/map.png) of the coast', 'Map of the coast'],
    ['See [[Harbour|the harbour]] and [[Lighthouse]]', 'See the harbour and Lighthouse'],
    ['[a [b](u) c]', '[a b c]'],
  ])('%s', (line, title) => {
    expect(cardTitle(line)).toBe(title);
  });

  it('keeps a line of unmatched brackets as it is', () => {
    expect(cardTitle(BRACKETS)).toBe(BRACKETS.slice(0, 77) + '...');
    expect(referenceTitle(`[${BRACKETS}](u)`)).toBe('[' + BRACKETS.slice(0, 76) + '...');
  });
});
