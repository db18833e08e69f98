import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { scanSections } from '../editing/sections';
import { renderCard } from '../card-content/testing';
import { scanStoryCues } from './scan';
import { countingText, countingTextWithOffsets, cuesInRange, omitHeadingLines, splitInlineCues } from './transforms';
import { cueTypesInForce, isValidCueTypeName } from './definitions';

const builtIns = cueTypesInForce(null);
const withNote = cueTypesInForce({ NOTE: { color: '#336699', label: 'Note' } });

const summary = (text: string, defs = builtIns) =>
  scanStoryCues(text, defs).markers.map((m) => `${m.kind}:${m.type}:${m.text}`);

describe('scanStoryCues markers', () => {
  it.each([
    { name: '@BG alone is text', text: '@BG', out: [] },
    { name: '@BG with text is a cue', text: '@BG Rain on the window', out: ['cue:BG:Rain on the window'] },
    { name: 'a cue among paragraph lines', text: 'Intro\n@SND thunder  \nafter', out: ['cue:SND:thunder'] },
    { name: '@NOTE undefined is text', text: '@NOTE check this', out: [] },
    { name: '@NOTE defined is a cue', text: '@NOTE check this', defs: withNote, out: ['cue:NOTE:check this'] },
    { name: 'inside a fence', text: '```\n@BG Rain\n```', out: [] },
    { name: 'inside inline code', text: '`@BG Rain`', out: [] },
    { name: 'a line inside a code span over lines', text: 'a `code\n@BG Rain` b', out: [] },
    { name: 'glued type is text', text: '@BGRain', out: [] },
    { name: 'inside a list is not top level', text: '- @BG Rain', out: [] },
    { name: 'a group', text: '@GRP Scene\nbody\n@END', out: ['open:GRP:Scene', 'close:END:'] },
    { name: 'nested groups form none', text: '@GRP A\n\n@GRP B\n\n@END\n\n@END', out: [] },
    { name: 'unmatched markers are dropped', text: '@END\n\n@GRP Lonely', out: [] },
    { name: '@TK word', text: 'It was @TK weather today.', out: ['cue:TK:weather'] },
    { name: '@TK{words}', text: 'It was @TK{the weather} today.', out: ['cue:TK:the weather'] },
    { name: '@TK glued to a letter', text: 'It was a@TK weather', out: [] },
    { name: '@TK after one backslash', text: 'It was \\@TK weather', out: [] },
    { name: '@TK after two backslashes', text: 'It was \\\\@TK weather', out: ['cue:TK:weather'] },
    { name: '@TK with empty braces', text: '@TK{  } later', out: [] },
    { name: '@TK in inline code', text: 'a `@TK x` b', out: [] },
    { name: '@TK in a link', text: '[@TK x](http://a.b)', out: [] },
    { name: '@TK inside a cue line', text: '@BG a @TK storm', out: ['cue:BG:a @TK storm'] },
    { name: '@TK with apostrophe and dash', text: 'see @TK o’brien-ish here', out: ['cue:TK:o’brien-ish'] },
  ])('$name', ({ text, defs, out }) => {
    expect(summary(text, defs)).toEqual(out);
  });

  it('records offsets, raw text and where the text starts', () => {
    const text = 'Hi\n@BG  Rain\nand @TK{a b}';
    const [cue, tk] = scanStoryCues(text, builtIns).markers;
    expect(cue).toEqual({ kind: 'cue', type: 'BG', text: 'Rain', start: 3, end: 12, raw: '@BG  Rain', bodyStart: 8 });
    expect(tk).toEqual({ kind: 'cue', type: 'TK', text: 'a b', start: 17, end: 25, raw: '@TK{a b}', bodyStart: 21, inline: true });
  });
});

describe('story groups and headings', () => {
  it('twin groups get distinct keys', () => {
    const text = '@GRP Same\nbody\n@END\n\n@GRP Same\nbody\n@END';
    const { groups } = scanStoryCues(text, builtIns);
    expect(groups).toHaveLength(2);
    expect(groups[0]!.key).not.toBe(groups[1]!.key);
    expect(groups[1]!.key).toBe(`${groups[0]!.key}\u00000`);
    expect(text.slice(groups[0]!.bodyStart, groups[0]!.bodyEnd)).toBe('body');
  });

  it('heading sections nest by level and end at their group', () => {
    const text = '# Act {#act}\n## Scene\ntext\n@GRP G\n## Inner\nx\n@END\n# Next';
    const { headings, groups } = scanStoryCues(text, builtIns);
    expect(headings.map((h) => [h.level, h.text])).toEqual([[1, 'Act'], [2, 'Scene'], [2, 'Inner'], [1, 'Next']]);
    expect(headings[1]!.key.startsWith(`heading:${headings[0]!.key}/2:`)).toBe(true);
    expect(headings[2]!.key.startsWith(`heading:group:${groups[0]!.key}/2:`)).toBe(true);
    expect(headings[2]!.end).toBe(groups[0]!.bodyEnd);
    expect(headings[0]!.end).toBe(text.indexOf('# Next'));
  });

  it('the scanner, the renderer and the outline sections agree on keys', () => {
    const text = '# Act  \n## Scene *one*\n@GRP The *storm*\n## Inner\nrain\n@END\n\n@GRP The *storm*\n## Inner\nrain\n@END\n## Scene *one*';
    const scan = scanStoryCues(text, builtIns);
    const sections = scanSections(text);
    const outline = { indent: false, colors: false, levels: {} };
    const { root } = renderCard(text, { cardId: 'c1', cues: { definitions: builtIns, headingOutline: outline, foldScopePrefix: 'b' } });
    const rendered = [...root.querySelectorAll('[data-fold-key]')].map((el) => el.getAttribute('data-fold-key')!);
    const scannerKeys = [...scan.groups.map((g) => `group:${g.key}`), ...scan.headings.map((h) => h.key)].sort();
    const sectionKeys = sections.map((s) => (s.kind === 'storyGroup' ? `group:${s.key.slice(4)}` : s.key)).sort();
    const renderedKeys = rendered.map((k) => (k.startsWith('heading:') ? k : `group:${k}`)).sort();
    expect(scan.groups).toHaveLength(2);
    expect(scan.headings).toHaveLength(5);
    expect(sectionKeys).toEqual(scannerKeys);
    expect(renderedKeys).toEqual(scannerKeys);
  });
});

describe('text transformations', () => {
  const text = 'Start\n@BG Rain\nIt was @TK{cold weather} and @TK late.\n@GRP G\nin\n@END';
  const scan = scanStoryCues(text, builtIns);

  it('counting text blanks markers and keeps offsets', () => {
    expect(countingText(text, scan)).toBe('Start\n        \nIt was     cold weather  and     late.\n      \nin\n    ');
  });

  it('the offset variant drops markup and maps each character back', () => {
    const { text: plain, offsets } = countingTextWithOffsets(text, scan);
    expect(plain).toBe('Start\n\nIt was cold weather and late.\n\nin\n');
    for (let i = 0; i < plain.length; i++) expect(text[offsets[i]!]).toBe(plain[i]);
  });

  it('splits inline cues out of the shown text', () => {
    const shown = 'a @TK b c';
    const pieces = splitInlineCues(shown, scanStoryCues(shown, builtIns).markers);
    expect(pieces.map((p) => (p.kind === 'text' ? p.text : `[${p.marker.text}]`))).toEqual(['a ', '[b]', ' c']);
  });

  it('a sub-range returns what lies inside it, relative to its start', () => {
    const from = text.indexOf('It was');
    const inside = cuesInRange(scan, from, text.length);
    expect(inside.markers.map((m) => [m.type, m.start])).toEqual([['TK', 7], ['TK', 29], ['GRP', 39], ['END', 49]]);
    expect(inside.groups).toHaveLength(1);
    expect(inside.groups[0]).toMatchObject({ start: 39, end: 53, bodyStart: 46, bodyEnd: 48, title: 'G' });
  });

  it('omitting headings blanks their lines and keeps line breaks', () => {
    const doc = '# Title\ntext\n## Sub\nmore';
    expect(omitHeadingLines(doc, scanStoryCues(doc, builtIns))).toBe('       \ntext\n      \nmore');
  });

  it('counting keeps length and the offset of every kept character', () => {
    const piece = fc.constantFrom('@BG ', '@SND x', '@TK ', '@TK{', '}', '@GRP ', '@END', '\n', '\n\n', '`', '\\', 'word', ' ', '# ', 'é', '@', '```\n');
    fc.assert(
      fc.property(fc.array(piece, { maxLength: 30 }).map((parts) => parts.join('')), (input) => {
        const out = countingText(input, scanStoryCues(input, builtIns));
        expect(out.length).toBe(input.length);
        for (let i = 0; i < out.length; i++) if (out[i] !== ' ') expect(out[i]).toBe(input[i]);
      }),
      { numRuns: 300 },
    );
  });
});

describe('cue type names', () => {
  it.each([
    { name: 'NOTE', ok: true },
    { name: 'SFX_2', ok: true },
    { name: 'note', ok: false },
    { name: '2ND', ok: false },
    { name: 'GRP', ok: false },
    { name: 'END', ok: false },
    { name: 'BG', ok: false },
  ])('$name', ({ name, ok }) => {
    expect(isValidCueTypeName(name, ['BG'])).toBe(ok);
  });
});
