import { describe, expect, it } from 'vitest';
import { parseBoardDocument, type Board, type Card } from '../../document';
import type { CardDisplayOverrides } from '../model/preferences';
import { nodeDisplay, passageDisplay } from './passageOptions';

const doc = parseBoardDocument('# B\n\n## One\n\n* a\n');
const board = doc.boards[0]!;
const column = board.columns[0]!;
const plain = column.items[0]!;

function withColumn(read: object, cards: object): Board {
  return { ...board, settings: { ...board.settings, columnReadViewOptions: { One: read }, columnCardViewOptions: { One: cards } } };
}

describe('display of a card on a map surface', () => {
  it.each<[string, Board, Card, CardDisplayOverrides, string]>([
    ['Markdown is rendered by default', board, plain, {}, 'markdown'],
    ['the surface can ask for the source', board, plain, { rawMode: true }, 'raw'],
    ['Markdown shown as written when rendering is off', board, plain, { renderMarkdown: false }, 'raw'],
    ['a Fountain card follows the Fountain switch', board, { ...plain, syntax: 'fountain' }, { renderFountain: false }, 'raw'],
    ['a Fountain card is rendered as Fountain', board, { ...plain, syntax: 'fountain' }, {}, 'fountain'],
    ['the column’s read view option applies below the override', withColumn({ rawMode: true }, {}), plain, {}, 'raw'],
    ['the override wins over the column', withColumn({ rawMode: true }, {}), plain, { rawMode: false }, 'markdown'],
  ])('%s', (_name, b, card, overrides, syntax) => {
    expect(passageDisplay(doc.settings, b, column, card, overrides).shownSyntax).toBe(syntax);
  });

  it('takes the canvas from the card view options and the reader from the read view options', () => {
    const b = withColumn({ pdfDisplay: 'embed', showTags: false }, { pdfDisplay: 'off', tagVisibility: 'free' });
    expect(passageDisplay(doc.settings, b, column, plain, {})).toMatchObject({ pdfDisplay: 'embed', meta: { tagVisibility: 'none' } });
    expect(nodeDisplay(doc.settings, b, column, plain, {})).toMatchObject({ pdfDisplay: 'off', meta: { tagVisibility: 'free' } });
    expect(nodeDisplay(doc.settings, b, column, plain, { pdfDisplay: 'badge', showImages: false })).toMatchObject({ pdfDisplay: 'badge', showImages: false });
  });
});
