import { describe, expect, it } from 'vitest';
import { scrollForCaret } from './caretVisibility';
import { applyTokenCommand } from './editorCommands';
import { EMPTY_HISTORY, recordChange, redoStep, undoStep } from './editorHistory';
import { makePasteFileName } from './pasteNames';
import { insertTag, suggestTags, tagQueryAt } from './tagCompletion';

const at = (text: string, caret = text.length) => ({ text, selectionStart: caret, selectionEnd: caret });

describe('editor history', () => {
  it('keeps a run of typing as one step and other changes as their own', () => {
    let h = recordChange(EMPTY_HISTORY, at('a'), 'typing', 0);
    h = recordChange(h, at('ab'), 'typing', 500);
    h = recordChange(h, at('abc'), 'other', 600);
    h = recordChange(h, at('**abc**'), 'typing', 2000);
    const first = undoStep(h, at('**abc**d'))!;
    expect(first.state.text).toBe('**abc**');
    const second = undoStep(first.history, first.state)!;
    expect(second.state.text).toBe('abc');
    const third = undoStep(second.history, second.state)!;
    expect(third.state.text).toBe('a');
    expect(undoStep(third.history, third.state)).toBeNull();
    expect(redoStep(third.history, third.state)!.state.text).toBe('abc');
  });
});

describe('Tessmarch token commands', () => {
  it.each([
    { name: 'importance replaces any older importance word', text: 'Scene\n!! #a', command: 'importance1', out: 'Scene\n#a\n::!' },
    { name: 'syntax replaces the older syntax token', text: 'Scene\n::fountain', command: 'markdown', out: 'Scene\n::md' },
    { name: 'counts switch from hide to show', text: 'Scene\n::no_count_view', command: 'showCounts', out: 'Scene\n::count_view' },
    { name: 'collapse toggles', text: 'Scene\n::collapse', command: 'collapse', out: 'Scene' },
  ] as const)('$name', ({ text, command, out }) => {
    expect(applyTokenCommand(at(text), command).text).toBe(out);
  });
});

describe('tag completion', () => {
  const tags = ['hero', 'Heroine', 'place/town', 'villain'];
  it.each([
    { name: 'a hash at the end of the last line', text: 'Text #her', query: 'her' },
    { name: 'the token form', text: 'Text ::#pl', query: 'pl' },
    { name: 'no tag inside a word', text: 'Text a#her', query: null },
    { name: 'no plain hash above more text', text: 'Text #her\nmore', caret: 9, query: null },
  ])('finds the tag being typed: $name', ({ text, caret, query }) => {
    expect(tagQueryAt(text, caret ?? text.length)?.query ?? null).toBe(query);
  });

  it('ranks exact, then prefix, then other matches, and inserts the chosen tag with a space', () => {
    expect(suggestTags(tags, 'hero')).toEqual(['hero', 'Heroine']);
    expect(suggestTags(['hometown', 'Town hall', 'town'], 'town')).toEqual(['town', 'Town hall', 'hometown']);
    const state = at('Text #he');
    expect(insertTag(state, tagQueryAt(state.text, 8)!, 'Heroine')).toEqual(at('Text #Heroine '));
    expect(insertTag(at('A ::#pl'), tagQueryAt('A ::#pl', 7)!, 'old town').text).toBe('A ::#old town ');
  });
});

describe('keeping the caret visible', () => {
  it.each([
    { name: 'visible caret leaves the scroll alone', caretTop: 200, out: 100 },
    { name: 'caret below the view scrolls down with the margin', caretTop: 390, out: 238 },
    { name: 'caret above the view scrolls up with the margin', caretTop: 110, out: 82 },
  ])('$name', ({ caretTop, out }) => {
    expect(scrollForCaret({ scrollTop: 100, height: 200 }, caretTop, 20)).toBe(out);
  });

  it('centres the caret for typewriter scrolling', () => {
    expect(scrollForCaret({ scrollTop: 0, height: 200 }, 500, 20, true)).toBe(410);
  });
});

describe('paste file names', () => {
  it.each([
    { name: 'four hexadecimal digits', random: 0.2470703125 + 0.000001, ext: 'jpg', out: 'paste-20260314-093005-3f40.jpg' },
    { name: 'fewer digits when the number has fewer', random: 0.2470703125, ext: 'png', out: 'paste-20260314-093005-3f4.png' },
    { name: 'jpg when the extension is empty', random: 0.5, ext: '', out: 'paste-20260314-093005-8.jpg' },
  ])('$name', ({ random, ext, out }) => {
    expect(makePasteFileName(ext, new Date(2026, 2, 14, 9, 30, 5), random)).toBe(out);
  });
});
