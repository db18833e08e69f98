import { describe, expect, it } from 'vitest';
import { documentFrom } from '../editing/testDocuments';
import { clearHeadingCache, headingCacheStats, sectionsOf } from './headingCache';
import { cardLabel, cleanMarkdown } from './labels';
import { prepareRename, saveRename } from './rename';
import { flattenRows, matchRanges, searchTokens } from './rows';
import { secondClickRenames } from './OutlinePanel';
import { buildOutlineTree, type OutlineNode } from './tree';

const DOC = documentFrom(`# Act One

## Scenes

* # Arrival
  The train comes in.
  ## At the station
  Rain.
* A card without headings
* Group head ::group
    * Member one
* After the group

## Archive

# Act Two

## Notes

* Two words here
`);

const build = (cardEntries = true) =>
  buildOutlineTree({ boards: DOC.boards, settings: DOC.settings, scope: 'all', activeBoardId: DOC.boards[0]!.id, cardEntries });

function shape(nodes: readonly OutlineNode[], depth = 0): string[] {
  return nodes.flatMap((n) => [`${'  '.repeat(depth)}${n.kind} ${n.label}`, ...shape(n.children, depth + 1)]);
}

describe('the outline tree', () => {
  it('lists boards, columns, groups with their members, cards and their nested headings', () => {
    expect(shape(build().roots)).toEqual([
      'board Act One',
      '  column Scenes',
      '    card Arrival',
      '      heading Arrival',
      '        heading At the station',
      '    card A card without headings',
      '    group Group head',
      '      card Member one',
      '    card After the group',
      '  column Archive',
      'board Act Two',
      '  column Notes',
      '    card Two words here',
    ]);
  });

  it('leaves out cards without headings when asked, keeping the ones with headings', () => {
    const cards = shape(build(false).roots).filter((l) => l.trim().startsWith('card'));
    expect(cards.map((l) => l.trim())).toEqual(['card Arrival']);
  });

  it('keys entries as the document reducer expects and indexes them by item', () => {
    const tree = build();
    const arrival = DOC.boards[0]!.columns[0]!.items[0]!;
    const nodes = tree.index.byItem.get(arrival.id)!;
    expect(nodes.map((n) => n.key.slice(0, 2))).toEqual(['c:', 'h:', 'h:']);
    expect(nodes[2]).toMatchObject({ kind: 'heading', level: 2, raw: '## At the station' });
    expect(tree.index.parent.get(nodes[2]!.key)).toBe(nodes[1]!.key);
  });

  it('a pass out of time marks Markdown cards pending and counts them', () => {
    clearHeadingCache();
    let clock = 0;
    const tree = buildOutlineTree({ boards: DOC.boards, settings: DOC.settings, scope: 'all', activeBoardId: null, cardEntries: true, budgetMs: 0, now: () => clock++ });
    expect(tree.pending).toBeGreaterThan(0);
    expect(tree.markdownCards).toBe(5);
  });

  it('never parses a card that cannot hold a heading, and starts over after 20000 texts', () => {
    clearHeadingCache();
    const before = headingCacheStats().parses;
    sectionsOf({ text: 'plain words only' });
    expect(headingCacheStats()).toEqual({ parses: before, texts: 0 });
    for (let i = 0; i < 20000; i++) sectionsOf({ text: `# t${i}` });
    expect(headingCacheStats().texts).toBe(20000);
    sectionsOf({ text: '# one more' });
    expect(headingCacheStats().texts).toBe(1);
  });
});

describe('labels', () => {
  it.each([
    ['# Heading ##', 'Heading'],
    ['@SCENE The castle gate', 'The castle gate'],
    ['A [link](x.md) and ![pic](a.png) with **bold** and `code`', 'A link and pic with bold and code'],
    ['See [[Target|the alias]] and [[Other]]', 'See the alias and Other'],
    ['<b>tagged</b>   spaced', 'tagged spaced'],
  ])('%j reads %j', (text, label) => {
    expect(cardLabel({ text, tags: [] })).toBe(label);
  });

  it('a blank first line takes the label tag, or names a Ren’Py helper', () => {
    expect(cardLabel({ text: '\nbody', tags: ['label:Crossroads'] })).toBe('Crossroads');
    expect(cardLabel({ text: '', tags: ['renpy-helper'] })).toBe('Ren’Py flow junction');
    expect(cleanMarkdown('x'.repeat(500)).length).toBe(200);
  });
});

describe('searching the outline', () => {
  it('keeps entries whose label holds any word, their ancestors, and all of a matching column', () => {
    const tree = build();
    const { rows, matches } = flattenRows(tree.roots, { expansion: { all: null, overrides: {} }, query: 'act two', activeBoardId: null });
    // "Act One" and "Act Two" match "act", "Act Two" and the "Two words" card match "two".
    expect(matches).toBe(3);
    expect(rows.map((r) => r.node.label)).toEqual(['Act One', 'Scenes', 'Arrival', 'Arrival', 'At the station', 'A card without headings', 'Group head', 'Member one', 'After the group', 'Archive', 'Act Two', 'Notes', 'Two words here']);
  });

  it('maps match ranges back to the label’s own characters, folded and merged', () => {
    expect(matchRanges('Café Über', searchTokens('cafe UBER'))).toEqual([[0, 4], [5, 9]]);
    expect(matchRanges('aaaa', ['aa', 'aaa'])).toEqual([[0, 4]]);
  });

  it('without a search only the active board is open by default', () => {
    const { rows } = flattenRows(build().roots, { expansion: { all: null, overrides: {} }, query: '', activeBoardId: DOC.boards[1]!.id });
    expect(rows.map((r) => r.node.label)).toEqual(['Act One', 'Act Two', 'Notes']);
  });
});

describe('renaming in the outline', () => {
  const tree = build();
  const node = (kind: string, label: string) => [...tree.index.byKey.values()].find((n) => n.kind === kind && n.label === label)!;
  const rename = (n: OutlineNode, value: string) => saveRename(DOC.boards, DOC.settings, prepareRename(DOC.boards, n)!, value, n);

  it.each([
    { what: 'a column name ending in "::!"', kind: 'column', label: 'Scenes', value: 'Done ::!', error: 'outline.renameStructure' },
    { what: 'a column name with a tint word', kind: 'column', label: 'Scenes', value: 'Done ::red', error: 'outline.renameStructure' },
    { what: 'a sibling column’s name', kind: 'column', label: 'Scenes', value: 'Archive', error: 'outline.renameDuplicate' },
    { what: 'another board’s name', kind: 'board', label: 'Act One', value: 'Act Two', error: 'outline.renameDuplicate' },
    { what: 'a blank name', kind: 'card', label: 'A card without headings', value: '   ', error: 'outline.renameEmpty' },
    { what: 'a heading turned into a deeper heading', kind: 'heading', label: 'At the station', value: '# Deeper', error: null },
  ])('refuses $what', ({ kind, label, value, error }) => {
    const outcome = rename(node(kind, label), value);
    if (error) expect(outcome).toEqual({ kind: 'error', key: error });
    else expect(outcome.kind).toBe('action');
  });

  it('a heading renamed to text starting with "#" keeps its level', () => {
    const outcome = rename(node('heading', 'At the station'), '#1 Platform');
    expect(outcome.kind).toBe('action');
    const text = outcome.kind === 'action' && outcome.action.type === 'EDIT_ITEM' ? outcome.action.item.text! : '';
    expect(text).toContain('\n## #1 Platform\n');
  });

  it('an unchanged name does nothing; a card’s first line is what a card rename edits', () => {
    expect(rename(node('column', 'Scenes'), ' Scenes ')).toEqual({ kind: 'none' });
    const outcome = rename(node('card', 'A card without headings'), 'Renamed card');
    expect(outcome).toMatchObject({ kind: 'action', action: { type: 'EDIT_ITEM', item: { text: 'Renamed card' } } });
  });

  it('refuses a rename computed from a document that changed since', () => {
    const n = node('card', 'A card without headings');
    const draft = prepareRename(DOC.boards, n)!;
    const changed = documentFrom('# Act One\n\n## Scenes\n\n* Something else\n');
    const moved = { ...n, itemId: changed.boards[0]!.columns[0]!.items[0]!.id };
    expect(saveRename(changed.boards, changed.settings, { ...draft, itemId: moved.itemId }, 'x', moved)).toEqual({ kind: 'error', key: 'outline.renameChanged' });
  });
});

describe('a second click on the active row', () => {
  it.each([
    [400, false],
    [600, true],
    [1800, true],
    [2000, false],
  ])('after %i ms renames: %s', (ms, renames) => {
    expect(secondClickRenames(ms)).toBe(renames);
  });
});
