import { describe, expect, it } from 'vitest';
import { convertQuotes, typeQuote } from './quotes';

const NB = '\u00a0';

describe('convertQuotes', () => {
  it.each([
    { name: 'english pairs', text: `She said "it's 'fine'".`, d: 'english', s: 'english', out: `She said “it's ‘fine’”.` },
    { name: 'german pairs', text: `"Ja", sagte er. 'Nein'`, d: 'german', s: 'german', out: `„Ja“, sagte er. ‚Nein‘` },
    { name: 'chevrons', text: `("Oh")`, d: 'chevrons', s: 'native', out: `(»Oh«)` },
    { name: 'typographic marks are restyled', text: `“Hi” and „Ho“`, d: 'french', s: 'native', out: `«Hi» and «Ho»` },
    { name: 'french spaced swallows blanks', text: `" Oui " and "non"`, d: 'french_spaced', s: 'native', out: `«${NB}Oui${NB}» and «${NB}non${NB}»` },
    { name: 'apostrophes stay', text: `rock'n'roll's 90's`, d: 'english', s: 'german', out: `rock'n'roll's 90's` },
    { name: 'escaped single quote is plain', text: `\\'quoted\\' 'x'`, d: 'english', s: 'english', out: `'quoted' ‘x’` },
    { name: 'opens after dashes and slashes', text: `a—"b" /'c'`, d: 'english', s: 'english', out: `a—“b” /‘c’` },
    { name: 'native and preserve leave text', text: `"a" 'b'`, d: 'native', s: 'preserve', out: `"a" 'b'` },
    { name: 'straight turns marks back', text: `“a” ‘b’`, d: 'straight', s: 'straight', out: `"a" 'b'` },
    { name: 'nested quotes open after a quote', text: `"'Hi,' he said"`, d: 'german', s: 'german', out: `„‚Hi,‘ he said“` },
  ] as const)('$name', ({ text, d, s, out }) => {
    expect(convertQuotes(text, d, s)).toBe(out);
  });

  it('leaves fenced code blocks as written', () => {
    const text = 'Say "hi"\n```\nconst a = "x";\n```\nand "bye"';
    expect(convertQuotes(text, 'german', 'german')).toBe('Say „hi“\n```\nconst a = "x";\n```\nand „bye“');
  });
});

describe('typeQuote', () => {
  const at = (text: string, caret = text.length, end = caret) => ({ text, selectionStart: caret, selectionEnd: end });

  it.each([
    { name: 'german opening at line start', field: at(''), kind: 'double', style: 'german', text: '„', caret: 1 },
    { name: 'german closing after a word', field: at('„Hallo'), kind: 'double', style: 'german', text: '„Hallo“', caret: 7 },
    { name: 'french spaced opening at line start', field: at('x\n'), kind: 'double', style: 'french_spaced', text: `x\n«${NB}`, caret: 4 },
    { name: 'french spaced closing swallows a blank', field: at(`«${NB}Oui `), kind: 'double', style: 'french_spaced', text: `«${NB}Oui${NB}»`, caret: 7 },
    { name: 'apostrophe after a word', field: at("don"), kind: 'single', style: 'english', text: "don'", caret: 4 },
    { name: 'single closes an open single quote', field: at('‘word'), kind: 'single', style: 'english', text: '‘word’', caret: 6 },
    { name: 'selection is wrapped', field: at('a word here', 2, 6), kind: 'double', style: 'english', text: 'a “word” here', caret: 7 },
  ] as const)('$name', ({ field, kind, style, text, caret }) => {
    const typed = typeQuote(field, kind, style);
    expect(typed?.text).toBe(text);
    expect(typed?.selectionEnd).toBe(caret);
  });

  it('native style leaves the key to the field', () => {
    expect(typeQuote(at('x'), 'double', 'native')).toBeNull();
  });
});
