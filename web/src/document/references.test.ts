import { describe, expect, it } from 'vitest';
import { findBlockIds, headingSlug, isCardLinkId, linkIdForCard, parseHeadingLine, removeBlockIds } from './anchors';
import {
  formatInternalLink,
  parseReferenceTarget,
  relativeDocumentPath,
  resolveReferencePath,
} from './referenceTargets';

describe('card link ids', () => {
  it.each([
    { value: 'mk-abc-1', valid: true },
    { value: 'mk-A9', valid: true },
    { value: 'mk-', valid: false },
    { value: 'MK-abc', valid: false },
    { value: 'mk-a_b', valid: false },
    { value: 'mkb-abc', valid: false },
  ])('$value', ({ value, valid }) => {
    expect(isCardLinkId(value)).toBe(valid);
  });

  it('gives a card without one its runtime id behind mk-', () => {
    expect(linkIdForCard({ id: '1b2c-3d' })).toBe('mk-1b2c-3d');
    expect(linkIdForCard({ id: 'x', linkId: 'mk-own' })).toBe('mk-own');
  });
});

describe('block ids', () => {
  it('finds marks at the line start or after whitespace, outside code', () => {
    const text = '# Heading ^mkb-h1\n^mkb-start para\nword^mkb-glued no\n```\n^mkb-code\n```\nend\t^mkb-tab';
    expect(findBlockIds(text).map((m) => [m.id, m.line, text.slice(m.start, m.end)])).toEqual([
      ['mkb-h1', 0, '^mkb-h1'],
      ['mkb-start', 1, '^mkb-start'],
      ['mkb-tab', 6, '^mkb-tab'],
    ]);
  });

  it('does not take a mark followed by other characters', () => {
    expect(findBlockIds('x ^mkb-a, y ^mkb-b.')).toEqual([]);
  });

  it('removes marks with the blanks and tabs before them', () => {
    expect(removeBlockIds('Para text  \t^mkb-p1\n^mkb-lone\nkeep^mkb-x\n```\ncode ^mkb-c\n```')).toBe(
      'Para text\n\nkeep^mkb-x\n```\ncode ^mkb-c\n```',
    );
  });
});

describe('headings', () => {
  it.each([
    { line: '## Scene one {#s-1}', expected: { level: 2, text: 'Scene one', attributeId: 's-1' } },
    { line: '# Title {#a.b:c_d}  ', expected: { level: 1, text: 'Title', attributeId: 'a.b:c_d' } },
    { line: '### Braces {#-bad}', expected: { level: 3, text: 'Braces {#-bad}', attributeId: null } },
    { line: '#', expected: { level: 1, text: '', attributeId: null } },
  ])('$line', ({ line, expected }) => {
    expect(parseHeadingLine(line)).toEqual(expected);
  });

  it.each(['#NoBlank', '####### seven', 'text # not'])('%s is no heading', (line) => {
    expect(parseHeadingLine(line)).toBeNull();
  });

  it.each([
    { heading: '## Café Crème', slug: 'Cafe_Creme' },
    { heading: 'The  Red - Door!', slug: 'The_Red_Door' },
    { heading: '# __init__ -- done', slug: 'init_done' },
    { heading: 'Scene {#custom}', slug: 'Scene' },
    { heading: 'ﬁnal ｗｉｄｅ', slug: 'final_wide' },
    { heading: '日本語', slug: '' },
    { heading: 'a_-_b', slug: 'a_b' },
  ])('slug of "$heading"', ({ heading, slug }) => {
    expect(headingSlug(heading)).toBe(slug);
  });
});

describe('reference targets', () => {
  it.each([
    { target: '#^mk-abc', expected: { path: '', anchor: 'mk-abc', anchorKind: 'linkId', section: null, fields: [] } },
    { target: '#%5Emkb-p1', expected: { path: '', anchor: 'mkb-p1', anchorKind: 'blockId', section: null, fields: [] } },
    { target: '#%5emk-x/scene_two', expected: { path: '', anchor: 'mk-x', anchorKind: 'linkId', section: 'scene_two', fields: [] } },
    { target: 'other.md#the-card.props.age', expected: { path: 'other.md', anchor: 'the-card', anchorKind: 'slug', section: null, fields: ['props', 'age'] } },
    { target: '../My%20Notes/b%C3%BCcher.md#^mk-1', expected: { path: '../My Notes/bücher.md', anchor: 'mk-1', anchorKind: 'linkId', section: null, fields: [] } },
    { target: 'bad%zz.md#^mk-1', expected: { path: 'bad%zz.md', anchor: 'mk-1', anchorKind: 'linkId', section: null, fields: [] } },
  ])('$target', ({ target, expected }) => {
    expect(parseReferenceTarget(target)).toEqual(expected);
  });

  it.each([
    'https://example.com/a#^mk-1',
    'http://x#y',
    'file:notes.md#^mk-1',
    'mailto:a@b#c',
    'notes.md',
    '#',
    '#^',
    '#^mk-',
    '#^other-1',
    '#^MK-abc',
    '#slug/',
    '#slug/a.b',
    '#slug with blank',
  ])('%s is not a reference', (target) => {
    expect(parseReferenceTarget(target)).toBeNull();
  });

  it.each([
    { path: '', expected: '/home/ann/book/story.md' },
    { path: 'other.md', expected: '/home/ann/book/other.md' },
    { path: './a/../b.md', expected: '/home/ann/book/b.md' },
    { path: '../../../../up.md', expected: '/up.md' },
    { path: '/abs/x.md', expected: '/abs/x.md' },
  ])('resolves "$path" against the current folder', ({ path, expected }) => {
    expect(resolveReferencePath(path, '/home/ann/book/story.md')).toBe(expected);
  });
});

describe('internal links', () => {
  it.each([
    { name: 'same document', target: '/d/book/story.md', expected: '[Intro](#^mk-1)' },
    { name: 'sibling', target: '/d/book/notes.md', expected: '[Intro](notes.md#^mk-1)' },
    { name: 'other folder', target: '/d/research/Old Notes (v2).md', expected: '[Intro](../research/Old%20Notes%20%28v2%29.md#^mk-1)' },
    { name: 'subfolder', target: '/d/book/parts/ü.md', expected: '[Intro](parts/%C3%BC.md#^mk-1)' },
  ])('$name', ({ target, expected }) => {
    expect(formatInternalLink('Intro', 'mk-1', target, '/d/book/story.md')).toBe(expected);
  });

  it('escapes the label and names an empty one "Card"', () => {
    expect(formatInternalLink('a [b] \\ c', 'mk-1', '/x.md', '/x.md')).toBe('[a \\[b\\] \\\\ c](#^mk-1)');
    expect(formatInternalLink('', 'mk-1', '/x.md', '/x.md')).toBe('[Card](#^mk-1)');
  });

  it('writes paths that read back to the same document', () => {
    const current = '/d/book/story.md';
    for (const target of ['/d/other/a b.md', '/d/book/x/y%z.md', '/e/f.md', '/d/book/story.md']) {
      const link = formatInternalLink('L', 'mk-9', target, current);
      const parsed = parseReferenceTarget(link.slice(link.indexOf('](') + 2, -1))!;
      expect(resolveReferencePath(parsed.path, current)).toBe(target);
    }
    expect(relativeDocumentPath(current, '/d/book/story.md')).toBe('');
  });
});
