import { describe, expect, it } from 'vitest';
import { readBoardDocument } from '../document';
import { isMarkedOpen, withOpenMarker } from './openMarker';

function changedLines(before: string, after: string): Array<[string | undefined, string | undefined]> {
  const a = before.split('\n');
  const b = after.split('\n');
  const out: Array<[string | undefined, string | undefined]> = [];
  for (let i = 0; i < Math.max(a.length, b.length); i++) if (a[i] !== b[i]) out.push([a[i], b[i]]);
  return out;
}

const body = '# Board\n\nNotes the reader does not keep\n\n## To Do\n\n* a card ::!!\n';

describe('withOpenMarker', () => {
  it.each([
    {
      name: 'a marker line set to false',
      text: `---\nfile_open: false\nlanguage: de\n---\n${body}`,
      expected: `---\nfile_open: true\nlanguage: de\n---\n${body}`,
    },
    {
      name: 'a block without the marker gets it as its first line',
      text: `---\nlanguage: de\nauto_save: false\n---\n${body}`,
      expected: `---\nfile_open: true\nlanguage: de\nauto_save: false\n---\n${body}`,
    },
    {
      name: 'a marker written with blanks and quotes',
      text: `---\nlanguage: de\n"file_open"  :   no\n---\n${body}`,
      expected: `---\nlanguage: de\nfile_open: true\n---\n${body}`,
    },
    {
      name: 'CR LF line ends stay as they were',
      text: `---\r\nfile_open: false\r\nlanguage: de\r\n---\r\n# B\r\n`,
      expected: `---\r\nfile_open: true\r\nlanguage: de\r\n---\r\n# B\r\n`,
    },
    {
      name: 'lone CR line ends stay as they were',
      text: `---\rlanguage: de\r---\r# B\r`,
      expected: `---\rfile_open: true\rlanguage: de\r---\r# B\r`,
    },
    {
      name: 'a file of lone CR line ends without front matter gets a block in its own line ends',
      text: `# B\r## C\r* card\r`,
      expected: `---\rfile_open: true\r---\r# B\r## C\r* card\r`,
    },
  ])('sets $name by changing that line only', ({ text, expected }) => {
    const result = withOpenMarker(text, true);
    expect(result).toBe(expected);
    expect(isMarkedOpen(result!)).toBe(true);
  });

  it('adds a block holding only the marker in front of a file without front matter', () => {
    expect(withOpenMarker(body, true)).toBe(`---\nfile_open: true\n---\n${body}`);
  });

  it.each([
    { name: 'a front matter that does not parse', text: `---\nlanguage: de: x\n# not a board\n---\n${body}` },
    { name: 'a front matter in flow style', text: `---\n{file_open: true, language: de}\n---\n${body}` },
    { name: 'a block without a closing line', text: `---\nlanguage: de\n${body}` },
  ])('answers null for $name rather than change how the rest reads', ({ text }) => {
    expect(withOpenMarker(text, !isMarkedOpen(text))).toBeNull();
  });

  it('keeps a byte-order mark in front of the block', () => {
    const text = `\uFEFF---\nlanguage: de\n---\n${body}`;
    expect(withOpenMarker(text, true)).toBe(`\uFEFF---\nfile_open: true\nlanguage: de\n---\n${body}`);
  });

  it('fills an empty block', () => {
    const text = `---\n---\n${body}`;
    expect(withOpenMarker(text, true)).toBe(`---\nfile_open: true\n---\n${body}`);
  });

  it('clears the marker as one changed line', () => {
    const text = `---\nfile_open: true\nlanguage: en\n---\n${body}`;
    const result = withOpenMarker(text, false)!;
    expect(changedLines(text, result)).toEqual([['file_open: true', 'file_open: false']]);
  });

  it.each([
    { name: 'no front matter', text: body },
    { name: 'a marker already false', text: `---\nfile_open: false\n---\n${body}` },
  ])('leaves the text alone when clearing and there is $name', ({ text }) => {
    expect(withOpenMarker(text, false)).toBe(text);
  });

  it('drops the indented continuation of a marker written over two lines', () => {
    const text = `---\nfile_open:\n  true\nlanguage: de\n---\n${body}`;
    expect(withOpenMarker(text, false)).toBe(`---\nfile_open: false\nlanguage: de\n---\n${body}`);
  });

  it('never touches a file_open line of the body', () => {
    const text = `---\nlanguage: de\n---\n# B\n\n## C\n\n* file_open: false\n`;
    expect(withOpenMarker(text, true)).toBe(`---\nfile_open: true\nlanguage: de\n---\n# B\n\n## C\n\n* file_open: false\n`);
  });
});
