import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { pathHandle } from '../document-handle';
import { relativeSessionPath, resolveSessionPath } from './paths';
import {
  buildSessionFile,
  defaultSessionFileName,
  normaliseSessionFileName,
  parseSessionFile,
  sessionFileText,
  sessionSignature,
  type SessionDocument,
} from './sessionFile';

const SESSION = '/Users/a/Projects/s.session.json';
const location = (boardIndex = 0, boardName: string | null = 'Plot', extra: Record<string, unknown> = {}) => ({
  boardIndex, boardName, columnIndex: 1, columnName: 'Ideas', cardIndex: 2, cardText: 'a card', ...extra,
});
const geometry = (x = 10, y = 20) => ({ x, y, width: 800, height: 600, unit: 'logical' as const, scaleFactor: 1 });

describe('relative paths', () => {
  it.each([
    ['a document beside the projects', SESSION, '/Users/a/Docs/b.md', '../Docs/b.md'],
    ['a document in the same folder', SESSION, '/Users/a/Projects/b.md', 'b.md'],
    ['a document below', SESSION, '/Users/a/Projects/ch/1/b.md', 'ch/1/b.md'],
    ['a session at the root', '/s.session.json', '/Docs/b.md', 'Docs/b.md'],
    ['another drive', 'C:\\Work\\s.session.json', 'D:\\Docs\\b.md', 'D:\\Docs\\b.md'],
    ['another root', 'C:\\Work\\s.session.json', '/Docs/b.md', '/Docs/b.md'],
    ['drive letters of either case', 'c:\\Work\\s.session.json', 'C:\\Work\\b.md', 'b.md'],
    // Folders that differ only in case are different folders here.
    ['case-differing folders', '/home/w/Proj/s.session.json', '/home/w/proj/b.md', '../proj/b.md'],
  ])('%s', (_name, session, document, stored) => {
    expect(relativeSessionPath(session, document)).toBe(stored);
  });

  it.each([
    ['a path beside', SESSION, '../Docs/b.md', '/Users/a/Docs/b.md'],
    ['sub/../b.md stays in the session folder', SESSION, 'sub/../b.md', '/Users/a/Projects/b.md'],
    ['.. beyond the root stops there', SESSION, '../../../../../etc/b.md', '/etc/b.md'],
    ['an absolute path', SESSION, '/x/./y//b.md', '/x/y/b.md'],
    ['backslashes read as slashes', SESSION, 'sub\\b.md', '/Users/a/Projects/sub/b.md'],
    ['a Windows path rebuilt with backslashes', 'C:\\Work\\s.session.json', '..\\Docs\\b.md', 'C:\\Docs\\b.md'],
    ['case kept as stored', '/home/w/Proj/s.session.json', 'b.md', '/home/w/Proj/b.md'],
  ])('reading %s', (_name, session, stored, document) => {
    expect(resolveSessionPath(session, stored)).toBe(document);
  });
});

const sessionText = (data: Record<string, unknown>) =>
  JSON.stringify({ type: 'markdown-kanban-session', version: 1, description: '', files: [{ path: 'b.md' }], ...data });

describe('parsing a session file', () => {
  it.each([
    ['not JSON', '{oops', 'Not a VantreQuill:Tessmarch session file'],
    ['a wrong type', sessionText({ type: 'other' }), 'Not a VantreQuill:Tessmarch session file'],
    ['no type', JSON.stringify({ version: 1, files: [] }), 'Not a VantreQuill:Tessmarch session file'],
    ['version "1" as text', sessionText({ version: '1' }), 'Unsupported session version: 1'],
    ['version 2', sessionText({ version: 2 }), 'Unsupported session version: 2'],
    ['no files list', sessionText({ files: { path: 'b.md' } }), 'Session file does not contain a files list'],
    ['only blank paths', sessionText({ files: [{ path: '  ' }, { path: '' }, {}] }), 'Session file does not reference any Markdown files'],
    ['only files that are no Markdown', sessionText({ files: [{ path: 'notes.txt' }, { path: 'data.json' }] }), 'Session file does not reference any Markdown files'],
  ])('%s is refused', (_name, text, message) => {
    expect(() => parseSessionFile(text, pathHandle(SESSION))).toThrow(message);
  });

  it('keeps only well-formed parts of each entry', () => {
    const parsed = parseSessionFile(
      sessionText({
        files: [
          { path: 'a.md', readOnly: 'true', active: location(), window: geometry(), stackIndex: 1 },
          { path: 'notes.txt', readOnly: true },
          { path: ' ', readOnly: true },
          { path: 'B.MD', readOnly: true, active: { ...location(), boardIndex: '0' }, window: { x: 1, y: 2, width: 'wide', height: 3 }, stackIndex: '2' },
          { path: 'c.md', active: { ...location(), cardId: 7 } },
          { path: 'd.md', active: location(0, 'Plot', { cardId: 'k1' }) },
        ],
        assets: [
          { kind: 'pdf', title: 'PDF a.pdf', origin: { documentPath: 'a.md', assetIndex: 0 }, payload: { filename: 'a.pdf' }, stackIndex: 3 },
          { kind: 'pdf', origin: { boardIndex: 'x' }, payload: 'not an object', title: 4 },
          { kind: 'video' },
        ],
      }),
      pathHandle(SESSION),
    );
    expect(parsed.files).toEqual([
      { handle: pathHandle('/Users/a/Projects/a.md'), readOnly: false, active: location(), window: geometry(), stackIndex: 1 },
      { handle: pathHandle('/Users/a/Projects/B.MD'), readOnly: true },
      { handle: pathHandle('/Users/a/Projects/c.md'), readOnly: false },
      { handle: pathHandle('/Users/a/Projects/d.md'), readOnly: false, active: location(0, 'Plot', { cardId: 'k1' }) },
    ]);
    expect(parsed.assets).toEqual([
      { kind: 'pdf', title: 'PDF a.pdf', origin: { documentPath: '/Users/a/Projects/a.md', assetIndex: 0 }, payload: { filename: 'a.pdf' }, stackIndex: 3 },
      { kind: 'pdf' },
    ]);
    expect(parsed.workspace).toBeNull();
  });
});

const doc = (path: string, extra: Partial<SessionDocument> = {}): SessionDocument => ({
  handle: pathHandle(path), readOnly: false, active: location(), window: geometry(), ...extra,
});

describe('signatures', () => {
  const saved = sessionSignature([doc('/Users/a/Projects/a.md'), doc('/Users/a/Docs/b.md')], SESSION);
  it.each([
    ['the same windows in another order', [doc('/Users/a/Docs/b.md'), doc('/Users/a/Projects/a.md')], false],
    ['a move by a fraction of a pixel', [doc('/Users/a/Projects/a.md', { window: geometry(10.3, 19.6) }), doc('/Users/a/Docs/b.md')], false],
    ['another focused column and card', [doc('/Users/a/Projects/a.md', { active: { ...location(), columnIndex: 4, cardIndex: 0, cardText: 'x' } }), doc('/Users/a/Docs/b.md')], false],
    ['another stacking order', [doc('/Users/a/Projects/a.md', { stackIndex: 5 }), doc('/Users/a/Docs/b.md', { stackIndex: 0 })], false],
    ['a move by one pixel', [doc('/Users/a/Projects/a.md', { window: geometry(11, 20) }), doc('/Users/a/Docs/b.md')], true],
    ['another active board', [doc('/Users/a/Projects/a.md', { active: location(1, 'Notes') }), doc('/Users/a/Docs/b.md')], true],
    ['a window shown read-only', [doc('/Users/a/Projects/a.md', { readOnly: true }), doc('/Users/a/Docs/b.md')], true],
    ['a window fewer', [doc('/Users/a/Projects/a.md')], true],
  ])('%s', (_name, live, dirty) => {
    expect(sessionSignature(live, SESSION) !== saved).toBe(dirty);
  });
});

describe('file names', () => {
  it.each([
    ['plan', 'plan.session.json'],
    ['plan.json', 'plan.session.json'],
    ['plan.JSON', 'plan.session.json'],
    ['plan.SESSION.json', 'plan.SESSION.session.json'],
    ['  plan.session.json  ', 'plan.session.json'],
    ['', 'tessmarch-session.session.json'],
    ['   ', 'tessmarch-session.session.json'],
  ])('typed %j is saved as %s', (typed, saved) => {
    expect(normaliseSessionFileName(typed)).toBe(saved);
  });

  it.each([
    ['/w/old.session.json', '/w/novel.md', 'old.session.json'],
    [null, '/w/Novel.MD', 'Novel.session.json'],
    [null, null, 'tessmarch-session.session.json'],
  ])('the default for session %s and document %s is %s', (sessionPath, documentPath, name) => {
    expect(defaultSessionFileName(sessionPath, documentPath ? pathHandle(documentPath) : null)).toBe(name);
  });
});

describe('building', () => {
  it('writes relative paths, leaves out what is absent, and ends with one line feed', () => {
    const file = buildSessionFile(
      [doc('/Users/a/Docs/b.md', { readOnly: true, active: location(0, 'Plot', { cardId: 'runtime-id' }), stackIndex: 0 }), doc('/Users/a/Projects/a.md', { active: null, window: null })],
      SESSION,
      { description: 'draft two', now: new Date('2024-05-01T10:00:00Z') },
    );
    const text = sessionFileText(file);
    expect(text.endsWith('}\n')).toBe(true);
    expect(text).toContain('\n  "type": "markdown-kanban-session"');
    expect(JSON.parse(text)).toEqual({
      type: 'markdown-kanban-session',
      version: 1,
      description: 'draft two',
      createdAt: '2024-05-01T10:00:00.000Z',
      updatedAt: '2024-05-01T10:00:00.000Z',
      files: [
        { path: '../Docs/b.md', readOnly: true, active: location(), window: geometry(), stackIndex: 0 },
        { path: 'a.md' },
      ],
    });
  });
});

// Paths of one to three segments of letters, in either case, below or beside the session's folder.
const segment = fc.stringMatching(/^[A-Za-z][A-Za-z0-9 _-]{0,6}$/);
const documentPath = fc.tuple(
  fc.constantFrom('/home/w/Proj', '/home/w/Proj/sub', '/home/w/proj', '/home/w', '/home/other', '/'),
  fc.array(segment, { maxLength: 2 }),
  segment,
).map(([folder, subs, name]) => [folder === '/' ? '' : folder, ...subs, `${name}.md`].join('/'));
const snapshotDoc = fc.record({
  path: documentPath,
  readOnly: fc.boolean(),
  active: fc.option(
    fc.record({
      boardIndex: fc.nat(5), boardName: fc.option(fc.string(), { nil: null }), columnIndex: fc.nat(5),
      columnName: fc.option(fc.string(), { nil: null }), cardIndex: fc.option(fc.nat(9), { nil: null }),
      cardText: fc.option(fc.string(), { nil: null }),
    }),
    { nil: null },
  ),
  window: fc.option(
    fc.record({ x: fc.integer({ min: -500, max: 3000 }), y: fc.integer({ min: 0, max: 2000 }), width: fc.integer({ min: 375, max: 3000 }), height: fc.integer({ min: 600, max: 2000 }) })
      .map((g) => ({ ...g, unit: 'logical' as const, scaleFactor: 2 })),
    { nil: null },
  ),
  stackIndex: fc.option(fc.nat(9), { nil: undefined }),
});

describe('building then reading', () => {
  it('gives back the files, locations, windows and signature', () => {
    const sessionPath = '/home/w/Proj/plan.session.json';
    fc.assert(
      fc.property(fc.uniqueArray(snapshotDoc, { minLength: 1, maxLength: 5, selector: (d) => d.path }), (docs) => {
        const documents: SessionDocument[] = docs.map((d) => ({ ...d, handle: pathHandle(d.path) }));
        const text = sessionFileText(buildSessionFile(documents, sessionPath, { description: 'd' }));
        const parsed = parseSessionFile(text, pathHandle(sessionPath));
        expect(parsed.files.map((f) => f.handle)).toEqual(docs.map((d) => pathHandle(d.path)));
        expect(parsed.files.map((f) => f.readOnly)).toEqual(docs.map((d) => d.readOnly));
        expect(parsed.files.map((f) => f.active ?? null)).toEqual(docs.map((d) => d.active));
        expect(parsed.files.map((f) => f.window ?? null)).toEqual(docs.map((d) => d.window));
        expect(parsed.files.map((f) => f.stackIndex)).toEqual(docs.map((d) => d.stackIndex));
        expect(parsed.savedSignature).toBe(sessionSignature(documents, sessionPath));
      }),
    );
  });
});
