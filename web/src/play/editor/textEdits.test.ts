import { describe, expect, it } from 'vitest';
import { moveLines, toggleLineComments } from './textEdits';

describe('toggleLineComments', () => {
  it('comments the touched lines, leaving blank ones, and uncomments them again', () => {
    const text = 'one\ntwo\n\nthree\nfour';
    const on = toggleLineComments(text, 5, 12);
    expect(on.text).toBe('one\n// two\n\n// three\nfour');
    expect(on.text.slice(on.selectionStart, on.selectionEnd)).toBe('// two\n\n// three');
    expect(toggleLineComments(on.text, on.selectionStart, on.selectionEnd).text).toBe(text);
  });

  it('comments all when only some are commented', () => {
    expect(toggleLineComments('// a\nb', 0, 6).text).toBe('// // a\n// b');
  });
});

describe('moveLines', () => {
  it.each([
    ['up', 'a\nb\nc', 2, 3, -1, false, 'b\na\nc', 'b'],
    ['down', 'a\nb\nc', 2, 3, 1, false, 'a\nc\nb', 'b'],
    ['two lines down', 'a\nb\nc\nd', 2, 5, 1, false, 'a\nd\nb\nc', 'b\nc'],
    ['duplicated down', 'a\nb\nc', 2, 3, 1, true, 'a\nb\nb\nc', 'b'],
    ['duplicated up', 'a\nb\nc', 2, 3, -1, true, 'a\nb\nb\nc', 'b'],
  ] as const)('moves %s', (_what, text, start, end, direction, duplicate, expected, selected) => {
    const edit = moveLines(text, start, end, direction, duplicate)!;
    expect(edit.text).toBe(expected);
    expect(edit.text.slice(edit.selectionStart, edit.selectionEnd)).toBe(selected);
  });

  it('stays at the edges', () => {
    expect(moveLines('a\nb', 0, 1, -1, false)).toBeNull();
    expect(moveLines('a\nb', 2, 3, 1, false)).toBeNull();
  });
});
