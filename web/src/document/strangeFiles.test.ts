// Files as other programs and people leave them: old line ends, and front matter the reader
// cannot take as settings, which a save must write back untouched.
import { describe, expect, it } from 'vitest';
import { readBoardDocument } from './readDocument';
import { serializeBoardDocument } from './writeDocument';

const LINES = ['---', 'language: de', 'auto_save: false', '---', '', '# Plot', '', '## Ideas', '', '* first', '  second line', '', '## Archive', ''];

function shape(text: string) {
  const { document, unreadLines } = readBoardDocument(text);
  return {
    settings: document.settings,
    boards: document.boards.map((b) => ({
      name: b.name,
      columns: b.columns.map((c) => ({ name: c.name, cards: c.items.map((i) => i.text) })),
    })),
    unreadLines,
  };
}

describe('line ends', () => {
  const lf = LINES.join('\n');
  it.each([
    { name: 'CR LF', text: LINES.join('\r\n') },
    { name: 'a lone CR', text: LINES.join('\r') },
  ])('$name reads as the same document as LF', ({ text }) => {
    const read = shape(text);
    expect(read).toEqual(shape(lf));
    expect(read.settings.language).toBe('de');
    expect(read.boards[0]!.columns[0]!.cards).toEqual(['first\nsecond line']);
  });

  it('writes a CR file back with LF line ends only', () => {
    const { document } = readBoardDocument(LINES.join('\r'));
    const written = serializeBoardDocument(document.boards, document.settings);
    expect(written).not.toMatch(/\r/);
    expect(shape(written).boards).toEqual(shape(lf).boards);
  });
});

// A block of aliases of aliases: read in full it would hold 10^9 values.
const ALIAS_BOMB = [
  'a: &a ["x","x","x","x","x","x","x","x","x","x"]',
  ...Array.from({ length: 8 }, (_, i) => {
    const [name, prev] = [String.fromCharCode(98 + i), String.fromCharCode(97 + i)];
    return `${name}: &${name} [${Array.from({ length: 10 }, () => `*${prev}`).join(',')}]`;
  }),
  'auto_save: false',
].join('\n');

const BODY = '# Plot\n\n## Ideas\n\n* first idea\n\n## Archive\n\n';

describe('front matter the reader cannot take', () => {
  it.each([
    { name: 'not YAML', block: '---\nauto_save: false\nbroken: [one, two\n---\n', problem: 'notYaml' },
    { name: 'a list, not settings', block: '---\n- auto_save: false\n---\n', problem: 'notYaml' },
    { name: 'an alias bomb', block: `---\n${ALIAS_BOMB}\n---\n`, problem: 'aliasLimit' },
    { name: 'CR LF line ends', block: '---\r\nauto_save: false\r\nbroken: [\r\n---\r\n', problem: 'notYaml' },
    { name: 'no closing line', block: '---\nauto_save: false\n', problem: 'unterminated' },
  ])('keeps a block that is $name byte for byte through a card edit', ({ block, problem }) => {
    const text = `${block}\n${BODY}`;
    const read = readBoardDocument(text);
    expect(read.keptFrontMatter).toMatchObject({ text: block, problem });
    // Settings are the defaults: auto_save in the block is not taken.
    expect(read.document.settings.autoSave).toBe(true);
    const [board] = read.document.boards;
    expect(board!.name).toBe('Plot');

    const edited = structuredClone(read.document.boards);
    edited[0]!.columns[0]!.items[0]!.text = 'first idea, rewritten';
    const written = serializeBoardDocument(edited, read.document.settings, true, read.keptFrontMatter!.text);
    expect(written.startsWith(block)).toBe(true);
    expect(written).toBe(`${block}\n${BODY.replace('first idea', 'first idea, rewritten')}`);
    // Read again, the same block is kept and nothing piles up in front of the body.
    const again = readBoardDocument(written);
    expect(again.keptFrontMatter?.text).toBe(block);
    expect(serializeBoardDocument(again.document.boards, again.document.settings, true, again.keptFrontMatter!.text)).toBe(written);
  });

  it('writes the document unchanged when nothing was edited', () => {
    const text = `---\nbroken: [\n---\n\n${BODY}`;
    const read = readBoardDocument(text);
    expect(serializeBoardDocument(read.document.boards, read.document.settings, false, read.keptFrontMatter!.text)).toBe(text);
  });

  it('keeps nothing of a block it did read', () => {
    expect(readBoardDocument(`---\nauto_save: false\n---\n${BODY}`).keptFrontMatter).toBeNull();
    expect(readBoardDocument(BODY).keptFrontMatter).toBeNull();
  });

  it('takes a block without a closing line up to the first board, and a file of nothing else whole', () => {
    expect(readBoardDocument('---\nnote: x\n# not YAML, a board\n').keptFrontMatter).toMatchObject({ text: '---\nnote: x\n', lines: 2 });
    expect(readBoardDocument('---\nnote: x\n\n\n').keptFrontMatter).toMatchObject({ text: '---\nnote: x\n', lines: 2 });
  });
});
