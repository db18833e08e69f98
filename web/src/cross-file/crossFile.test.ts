import { afterEach, describe, expect, it, vi } from 'vitest';
import { board, card, column } from '../story/testBoards';
import type { Board } from '../document';
import { CrossFileCache } from './cache';
import { flattenAcrossFiles } from './flatten';
import { resolveExternalIncludes } from './includes';
import { resolveReference, type CrossFileLoader, type ResolutionMode, type ResolveContext } from './resolve';

const here: Board[] = [
  board('b1', 'Plot', [
    column('c1', 'Ideas', [
      card('k1', '# The Storm\n```yaml\nmood: grim\nyear: 1912\nfinal: true\nplace:\n  town: Kiel\n```\nRain falls. ^mkb-rain1\n\nWind.', [], { linkId: 'mk-storm' }),
      card('k2', 'Opening line and [a link](x.md)'),
      card('k3', '# Acts\n## Act One\nfirst\n### Beat\nb\n## Act Two\nsecond'),
    ]),
  ]),
];
const other: Board[] = [board('o1', 'Other', [column('oc', 'Col', [card('x1', '# Harbour ^mkb-h1\nShips.', [], { linkId: 'mk-harbour' })])])];

const loader = (docs: Record<string, readonly Board[] | 'loading' | 'failed'>): CrossFileLoader & { asked: string[] } => {
  const asked: string[] = [];
  return { asked, boards: (path) => (asked.push(path), docs[path] ?? 'failed') };
};
const ctx = (extra: Partial<ResolveContext> = {}): ResolveContext => ({ boards: here, documentPath: '/docs/novel.md', ...extra });

describe('resolveReference', () => {
  it.each([
    { name: 'inline field', target: '#^mk-storm.mood', mode: 'inline', result: { kind: 'inline', value: 'grim' } },
    { name: 'inline number', target: '#^mk-storm.year', mode: 'inline', result: { kind: 'inline', value: '1912' } },
    { name: 'inline boolean', target: '#^mk-storm.final', mode: 'inline', result: { kind: 'inline', value: 'true' } },
    { name: 'inline nested field', target: '#^mk-storm.place.town', mode: 'inline', result: { kind: 'inline', value: 'Kiel' } },
    { name: 'inline mapping is no value', target: '#^mk-storm.place', mode: 'inline', result: { kind: 'inline', value: null } },
    { name: 'inline without field: first heading', target: '#^mk-storm', mode: 'inline', result: { kind: 'inline', value: 'The Storm' } },
    { name: 'inline by slug: title', target: '#opening_line_and_a_linkxmd', mode: 'inline', result: { kind: 'inline', value: 'Opening line and a link' } },
    { name: 'block by block id: paragraph', target: '#^mkb-rain1', mode: 'block', result: { kind: 'block', content: 'Rain falls.' } },
    { name: 'block by section', target: '#acts/act_one', mode: 'block', result: { kind: 'block', content: '## Act One\nfirst\n### Beat\nb' } },
    { name: 'block: body without heading and properties', target: '#^mk-storm', mode: 'block', result: { kind: 'block', content: 'Rain falls.\n\nWind.' } },
    { name: 'card without block ids', target: '#^mk-storm', mode: 'card', result: { kind: 'card' } },
    { name: 'unknown card', target: '#^mk-none', mode: 'card', result: { kind: 'missing', reason: 'source-not-found' } },
    { name: 'unknown section', target: '#acts/act_nine', mode: 'block', result: { kind: 'missing', reason: 'section-not-found' } },
  ] as const)('$name', ({ target, mode, result }) => {
    expect(resolveReference(target, mode, ctx())).toMatchObject(result);
  });

  it('a card keeps its text, block ids removed', () => {
    const found = resolveReference('#^mk-storm', 'card', ctx());
    expect(found.kind === 'card' && found.content).toBe('# The Storm\n```yaml\nmood: grim\nyear: 1912\nfinal: true\nplace:\n  town: Kiel\n```\nRain falls.\n\nWind.');
  });

  it.each([
    { name: 'no loader', target: 'other.md#^mk-harbour', loader: null, result: { kind: 'missing', reason: 'cross-file-unsupported' } },
    { name: 'loading', target: 'other.md#^mk-harbour', loader: loader({ '/docs/other.md': 'loading' }), result: { kind: 'missing', reason: 'cross-file-loading' } },
    { name: 'failed', target: 'other.md#^mk-harbour', loader: loader({}), result: { kind: 'missing', reason: 'source-not-found' } },
    { name: 'loaded, relative with dots', target: '../docs/./other.md#^mk-harbour', loader: loader({ '/docs/other.md': other }), result: { kind: 'card', content: '# Harbour\nShips.' } },
    { name: 'the same file uses this document', target: 'novel.md#^mk-storm', loader: null, result: { kind: 'inline', value: 'The Storm' }, mode: 'inline' },
  ] as const)('other documents: $name', ({ target, loader: l, result, ...rest }) => {
    const mode: ResolutionMode = ('mode' in rest && rest.mode) || 'card';
    expect(resolveReference(target, mode, ctx({ loader: l }))).toMatchObject(result);
  });

  it.each(['notes.txt#^mk-a', 'secret.MD.bak#^mk-a', '/etc/passwd#^mk-a', 'image.png#^mk-a'])('%s is never read', (target) => {
    const l = loader({});
    expect(resolveReference(target, 'card', ctx({ loader: l }))).toEqual({ kind: 'missing', reason: 'source-not-found' });
    expect(l.asked).toEqual([]);
  });

  it('reads any letter case of .md', () => {
    const l = loader({ '/docs/Other.MD': other });
    expect(resolveReference('Other.MD#^mk-harbour', 'card', ctx({ loader: l }))).toMatchObject({ kind: 'card' });
  });

  it('the story-language view gives linked cards their translated text', () => {
    const found = resolveReference('#^mk-storm', 'inline', ctx({ translatedText: () => '# Der Sturm' }));
    expect(found).toMatchObject({ kind: 'inline', value: 'Der Sturm' });
  });
});

describe('flattening across documents', () => {
  it('a card embedding a card that embeds it back flattens without repeating either', () => {
    const a: Board[] = [board('a', 'A', [column('ac', 'C', [card('ka', 'A says ![](b.md#^mk-b)', [], { linkId: 'mk-a' })])])];
    const b: Board[] = [board('b', 'B', [column('bc', 'C', [card('kb', 'B says ![](a.md#^mk-a) {{a.md#^mk-a}}', [], { linkId: 'mk-b' })])])];
    const l = loader({ '/d/b.md': b });
    const text = flattenAcrossFiles('Start ![](#^mk-a)', { boards: a, documentPath: '/d/a.md', loader: l });
    // The inline value names the first card again: its title, its instance left out.
    expect(text).toBe('Start A says B says  A says');
  });
});

describe('the cross-file cache', () => {
  afterEach(() => vi.useRealTimers());

  it('reads the requested documents in one batch after the current step, then serves them', async () => {
    const reads: string[] = [];
    let run: (() => void) | null = null;
    const cache = new CrossFileCache(async (path) => (reads.push(path), other), (r) => (run = r));
    const changed = vi.fn();
    cache.subscribe(changed);
    expect(cache.boards('/a.md')).toBe('loading');
    expect(cache.boards('/b.md')).toBe('loading');
    expect(cache.boards('/a.md')).toBe('loading');
    expect(reads).toEqual([]);
    run!();
    await vi.waitFor(() => expect(changed).toHaveBeenCalledTimes(1));
    expect(reads).toEqual(['/a.md', '/b.md']);
    expect(cache.boards('/a.md')).toBe(other);
  });

  it('marks a failed read and retries only once invalidated by a save', async () => {
    let fail = true;
    const cache = new CrossFileCache(async () => {
      if (fail) throw new Error('gone');
      return other;
    }, (r) => r());
    cache.boards('/a.md');
    await vi.waitFor(() => expect(cache.boards('/a.md')).toBe('failed'));
    fail = false;
    expect(cache.boards('/a.md')).toBe('failed');
    cache.invalidate('/a.md');
    expect(cache.boards('/a.md')).toBe('loading');
    await vi.waitFor(() => expect(cache.boards('/a.md')).toBe(other));
  });

  it('a save during a read drops that read\'s answer', async () => {
    let release: (b: Board[]) => void = () => undefined;
    const cache = new CrossFileCache(() => new Promise<Board[]>((r) => (release = r)), (r) => r());
    cache.boards('/a.md');
    cache.invalidate('/a.md');
    release(other);
    await Promise.resolve();
    await Promise.resolve();
    expect(cache.boards('/a.md')).toBe('loading');
  });
});

describe('external includes', () => {
  const doc = (name: string, tags: string[]): Board[] => [board(name, name, [column(`${name}c`, 'C', [card(`${name}1`, `${name} text`), card(`${name}2`, 'include', tags)])])];

  it('a never-saved root fails with the unsaved-root message', async () => {
    const result = await resolveExternalIncludes({ documentPath: null, boards: doc('root', ['::#include/a.md']) }, async () => []);
    expect(result).toMatchObject({ ok: false, error: { code: 'include-root-unsaved', message: 'Save the root Tessmarch document before using external includes.' } });
  });

  it('root → A → root is a cycle naming the three paths', async () => {
    const files: Record<string, Board[]> = { '/p/a.md': doc('a', ['#include/root.md']) };
    const result = await resolveExternalIncludes({ documentPath: '/p/root.md', boards: doc('root', ['::#include/a.md']) }, async (p) => files[p]!);
    expect(result).toMatchObject({
      ok: false,
      error: { code: 'include-cycle', message: 'External include cycle: /p/root.md -> /p/a.md -> /p/root.md', chain: ['/p/root.md', '/p/a.md', '/p/root.md'] },
    });
  });

  it('a document reached by two paths is included once, with a diagnostic', async () => {
    const files: Record<string, Board[]> = {
      '/p/a.md': doc('a', ['::#include/shared.md']),
      '/p/sub/b.md': doc('b', ['::#include/"../shared.md"']),
      '/p/shared.md': doc('shared', []),
    };
    const read = vi.fn(async (p: string) => files[p]!);
    const result = await resolveExternalIncludes({ documentPath: '/p/root.md', boards: doc('root', ['::#include/a.md', '::#include/sub\\b.md']) }, read);
    expect(result.ok).toBe(true);
    if (!result.ok) return;
    expect(result.documentPaths).toEqual(['/p/root.md', '/p/a.md', '/p/shared.md', '/p/sub/b.md']);
    expect(result.diagnostics).toEqual([{ code: 'include-duplicate', message: 'Skipped duplicate include: /p/shared.md', path: '/p/shared.md' }]);
    expect(read).toHaveBeenCalledTimes(3);
    expect(result.boards.map((b) => [b.board.name, b.sourceDocumentPath, b.board.columns[0]!.items.length])).toEqual([
      ['root', '/p/root.md', 1], ['a', '/p/a.md', 1], ['shared', '/p/shared.md', 2], ['b', '/p/sub/b.md', 1],
    ]);
    expect(result.boards[1]!.board.settings.playIncluded).toBe(true);
  });

  it.each([
    { tag: '::#include/notes.txt', message: 'Invalid include directive "::#include/notes.txt". Use ::#include/"relative/path.md".' },
    { tag: '#include', message: 'Invalid include directive "#include". Use ::#include/"relative/path.md".' },
    { tag: '::#include//server/a.md', message: 'Invalid include directive "::#include//server/a.md". Use ::#include/"relative/path.md".' },
    { tag: '::#Include/https://x.org/a.md', message: 'Invalid include directive "::#Include/https://x.org/a.md". Use ::#include/"relative/path.md".' },
    { tag: '::#include/C:/a.md', message: 'Invalid include directive "::#include/C:/a.md". Use ::#include/"relative/path.md".' },
  ])('invalid directive $tag', async ({ tag, message }) => {
    const read = vi.fn(async () => []);
    const result = await resolveExternalIncludes({ documentPath: '/p/root.md', boards: doc('root', [tag]) }, read);
    expect(result).toMatchObject({ ok: false, error: { code: 'include-invalid-path', message } });
    expect(read).not.toHaveBeenCalled();
  });

  it.each([
    { name: 'an unreadable document', read: async () => Promise.reject(new Error('no')), code: 'include-read-failed', message: 'Could not read included Tessmarch file: /p/a.md' },
    { name: 'a document without boards', read: async () => [], code: 'include-invalid-document', message: 'Included Markdown file contains no Tessmarch boards: /p/a.md' },
  ])('$name', async ({ read, code, message }) => {
    const result = await resolveExternalIncludes({ documentPath: '/p/root.md', boards: doc('root', ['::#include/a.md']) }, read);
    expect(result).toMatchObject({ ok: false, error: { code, message } });
  });
});
