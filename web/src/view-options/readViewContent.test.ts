import { describe, expect, it } from 'vitest';
import { DEFAULT_READ_VIEW_OPTIONS, parseBoardDocument, type ReadViewOptions } from '../document';
import { readViewContent, type ReadScope } from './readViewContent';

const doc = parseBoardDocument(`---
boards:
  Plot:
    ref_column: Notes
---

# Plot

## Notes

* a note

## Scenes

* Opening
* Aside ::no_play
* INT. HOUSE - NIGHT ::fnt

## Empty

## Archive

* old
`);

function shown(scope: ReadScope, options: Partial<ReadViewOptions> = {}, selected: string[] = []) {
  const boards = readViewContent({
    boards: doc.boards,
    activeBoard: 0,
    settings: doc.settings,
    scope,
    options: { ...DEFAULT_READ_VIEW_OPTIONS, ...options },
    selectedIds: new Set(selected),
  });
  return boards.flatMap((b) => b.columns.map((c) => `${c.column.name}: ${c.cards.map((r) => r.card.text).join(', ')}`));
}

const scenes = doc.boards[0]!.columns[1]!;
const notes = doc.boards[0]!.columns[0]!;

describe('what the read view shows', () => {
  it('shows the columns included in export, without cards left out of Play Mode', () => {
    expect(shown({ kind: 'board' })).toEqual(['Scenes: Opening, INT. HOUSE - NIGHT', 'Empty: ']);
  });

  it('shows a card left out of Play Mode once it is selected', () => {
    expect(shown({ kind: 'board' }, {}, [scenes.items[1]!.id])[0]).toBe('Scenes: Opening, Aside, INT. HOUSE - NIGHT');
  });

  it.each([
    { name: 'rendered view hides Fountain cards', options: { renderFountain: false }, out: 'Scenes: Opening' },
    { name: 'raw mode shows them', options: { renderFountain: false, rawMode: true }, out: 'Scenes: Opening, INT. HOUSE - NIGHT' },
  ])('with Fountain rendering off, $name', ({ options, out }) => {
    expect(shown({ kind: 'board' }, options)[0]).toBe(out);
  });

  it('skips empty columns when asked', () => {
    expect(shown({ kind: 'board' }, { skipEmptyColumns: true })).toEqual(['Scenes: Opening, INT. HOUSE - NIGHT']);
  });

  it('shows nothing for a column scope on the reference column', () => {
    expect(shown({ kind: 'column', columnId: notes.id })).toEqual([]);
    expect(shown({ kind: 'columns', columnIds: [notes.id, scenes.id] })).toEqual(['Scenes: Opening, INT. HOUSE - NIGHT']);
  });
});
