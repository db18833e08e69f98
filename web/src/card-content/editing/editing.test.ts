import { describe, expect, it } from 'vitest';
import type { EditorState } from './editorState';
import {
  appendToken,
  insertLink,
  lineMoveForKey,
  moveLines,
  removeTokens,
  toggleComment,
  toggleHeading,
  toggleInlineCode,
  toggleLinePrefix,
  toggleToken,
  toggleUnderline,
  toggleWrap,
} from '.';

// ⟦…⟧ marks the selection and ‸ a bare cursor.
function parse(marked: string): EditorState {
  const caret = marked.indexOf('‸');
  if (caret !== -1) return { text: marked.replace('‸', ''), selectionStart: caret, selectionEnd: caret };
  const start = marked.indexOf('⟦');
  const end = marked.indexOf('⟧') - 1;
  return { text: marked.replace('⟦', '').replace('⟧', ''), selectionStart: start, selectionEnd: end };
}

function show(state: EditorState): string {
  const { text, selectionStart: s, selectionEnd: e } = state;
  return s === e ? `${text.slice(0, s)}‸${text.slice(s)}` : `${text.slice(0, s)}⟦${text.slice(s, e)}⟧${text.slice(e)}`;
}

describe('inline edits', () => {
  it.each([
    { name: 'wraps a selection', op: (s: EditorState) => toggleWrap(s, '**'), input: 'a ⟦bold⟧ c', output: 'a **⟦bold⟧** c' },
    { name: 'unwraps delimiters around the selection', op: (s: EditorState) => toggleWrap(s, '**'), input: 'a **⟦bold⟧** c', output: 'a ⟦bold⟧ c' },
    { name: 'unwraps a selection that includes them', op: (s: EditorState) => toggleWrap(s, '**'), input: 'a ⟦**bold**⟧ c', output: 'a ⟦bold⟧ c' },
    { name: 'inserts the pair at a cursor', op: (s: EditorState) => toggleWrap(s, '=='), input: 'a ‸b', output: 'a ==‸==b' },
    { name: 'underline uses u tags', op: toggleUnderline, input: '⟦x⟧', output: '<u>⟦x⟧</u>' },
    { name: 'removes underline', op: toggleUnderline, input: '<u>⟦x⟧</u>', output: '⟦x⟧' },
    { name: 'inline code outgrows backticks inside', op: toggleInlineCode, input: '⟦a `b` c⟧', output: '``⟦a `b` c⟧``' },
    { name: 'inline code with a cursor', op: toggleInlineCode, input: 'x‸', output: 'x`‸`' },
    { name: 'link without selection selects its text', op: insertLink, input: 'see ‸', output: 'see [⟦link text⟧]()' },
    { name: 'link around a selection puts the cursor in the target', op: insertLink, input: 'see ⟦this⟧!', output: 'see [this](‸)!' },
  ])('$name', ({ op, input, output }) => {
    expect(show(op(parse(input)))).toBe(output);
  });
});

describe('line edits', () => {
  it.each([
    { name: 'adds a prefix to non-empty lines', op: (s: EditorState) => toggleLinePrefix(s, '> '), input: '⟦a\n\nb⟧', output: '> ⟦a\n\n> b⟧' },
    { name: 'removes a prefix all lines have', op: (s: EditorState) => toggleLinePrefix(s, '- '), input: '- ⟦a\n- b⟧', output: '⟦a\nb⟧' },
    { name: 'mixed lines all get the prefix', op: (s: EditorState) => toggleLinePrefix(s, '- '), input: '- a\n⟦b⟧', output: '- a\n- ⟦b⟧' },
    { name: 'a selection ending at a line start leaves that line', op: (s: EditorState) => toggleLinePrefix(s, '# '), input: '⟦a\n⟧b', output: '# ⟦a\n⟧b' },
    { name: 'comments after the indentation', op: toggleComment, input: '  a‸\n', output: '  // a‸\n' },
    { name: 'uncomments with the blank', op: toggleComment, input: '⟦  // a\n//b⟧', output: '⟦  a\nb⟧' },
    { name: 'comments all when one line is plain', op: toggleComment, input: '⟦// a\nb⟧', output: '// ⟦// a\n// b⟧' },
    { name: 'sets a heading level', op: (s: EditorState) => toggleHeading(s, 2), input: '### T‸itle', output: '## T‸itle' },
    { name: 'the same level becomes plain', op: (s: EditorState) => toggleHeading(s, 2), input: '⟦## A\n## B⟧', output: '⟦A\nB⟧' },
    { name: 'plain lines get the level', op: (s: EditorState) => toggleHeading(s, 1), input: '⟦A\n\nB⟧', output: '# ⟦A\n\n# B⟧' },
  ])('$name', ({ op, input, output }) => {
    expect(show(op(parse(input)))).toBe(output);
  });
});

describe('moving and duplicating lines', () => {
  it.each([
    { name: 'up', dir: 'up', dup: false, input: 'a\nb‸\nc', output: 'b‸\na\nc' },
    { name: 'down', dir: 'down', dup: false, input: 'a‸\nb\nc', output: 'b\na‸\nc' },
    { name: 'two lines down', dir: 'down', dup: false, input: '⟦a\nb⟧\nc', output: 'c\n⟦a\nb⟧' },
    { name: 'past the first line does nothing', dir: 'up', dup: false, input: 'a‸\nb', output: 'a‸\nb' },
    { name: 'past the last line does nothing', dir: 'down', dup: false, input: 'a\nb‸', output: 'a\nb‸' },
    { name: 'duplicate below follows the copy', dir: 'down', dup: true, input: 'a‸\nb', output: 'a\na‸\nb' },
    { name: 'duplicate above keeps the upper copy', dir: 'up', dup: true, input: 'x\na‸', output: 'x\na‸\na' },
  ] as const)('$name', ({ dir, dup, input, output }) => {
    expect(show(moveLines(parse(input), dir, dup))).toBe(output);
  });

  it.each([
    { key: 'ArrowUp', altKey: true, ctrlKey: false, metaKey: false, shiftKey: false, result: { direction: 'up', duplicate: false } },
    { key: 'ArrowDown', altKey: true, ctrlKey: false, metaKey: false, shiftKey: true, result: { direction: 'down', duplicate: true } },
    { key: 'ArrowDown', altKey: true, ctrlKey: true, metaKey: false, shiftKey: false, result: null },
    { key: 'ArrowDown', altKey: false, ctrlKey: false, metaKey: false, shiftKey: false, result: null },
    { key: 'ArrowLeft', altKey: true, ctrlKey: false, metaKey: false, shiftKey: false, result: null },
  ])('key $key alt=$altKey ctrl=$ctrlKey shift=$shiftKey', ({ result, ...event }) => {
    expect(lineMoveForKey(event)).toEqual(result);
  });
});

describe('tokens', () => {
  it.each([
    { name: 'appends on a new line', text: 'Hello  ', token: '::#a', out: 'Hello\n::#a' },
    { name: 'empty text', text: '', token: '::#a', out: '::#a' },
    { name: 'text ending with a line break', text: 'x\n', token: '::!', out: 'x\n::!' },
  ])('append: $name', ({ text, token, out }) => expect(appendToken(text, token)).toBe(out));

  it.each([
    { name: 'everywhere for :: tokens', text: 'a ::#t b\n::#t\n', tokens: ['::#t'], out: 'a b' },
    { name: 'other words only on the last line', text: 'done here\nmore done', tokens: ['done'], out: 'done here\nmore' },
    { name: 'not inside a fence', text: '```\n::#t\n```\n::#t', tokens: ['::#t'], out: '```\n::#t\n```' },
    { name: 'only whole words', text: 'a ::#tag', tokens: ['::#t'], out: 'a ::#tag' },
  ])('remove: $name', ({ text, tokens, out }) => expect(removeTokens(text, tokens)).toBe(out));

  it('toggles', () => {
    expect(toggleToken('a', '::!')).toBe('a\n::!');
    expect(toggleToken('a\n::!', '::!')).toBe('a');
  });
});
