import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import type { DuplicatePlan, RenamePlan } from '../bridge';
import { clearFileOpenFlag, documentAssetFolderPath, prepareDuplicatePlan, renameContents, rewriteRenamedDocument, rewriteSessionPaths } from './projectTexts';

describe('clearFileOpenFlag', () => {
  it.each([
    ['a true value', '---\nfile_open: true # mark\nother: 1\n---\n\n# B\n', '---\nfile_open: false # mark\nother: 1\n---\n\n# B\n'],
    ['CRLF and a byte-order mark', '\uFEFF---\r\nfile_open: True\r\n---\r\n', '\uFEFF---\r\nfile_open: false\r\n---\r\n'],
    ['an alias of true', '---\nx: &t true\nfile_open: *t\n---\n', '---\nx: &t true\nfile_open: false\n---\n'],
    ['a quoted text value', '---\nfile_open: "true"\n---\n', '---\nfile_open: "true"\n---\n'],
    ['a nested key', '---\nboards:\n  file_open: true\n---\n', '---\nboards:\n  file_open: true\n---\n'],
    ['a YAML error', '---\nfile_open: true\n  bad: [\n---\n', '---\nfile_open: true\n  bad: [\n---\n'],
    ['already false', '---\nfile_open: false\n---\n', '---\nfile_open: false\n---\n'],
    ['no front matter', '# B\nfile_open: true\n', '# B\nfile_open: true\n'],
  ])('%s', (_name, input, output) => expect(clearFileOpenFlag(input)).toBe(output));

  it('changes only the characters of the value', () => {
    const spelled = fc.constantFrom('true', 'True', 'TRUE', 'yes', 'false', '"true"', '1');
    const line = fc.constantFrom('a: 1', '# note', 'tags: [x, y]', 'b: "q"');
    fc.assert(
      fc.property(fc.array(line, { maxLength: 4 }), spelled, fc.array(line, { maxLength: 4 }), fc.constantFrom('\n', '\r\n'), (before, value, after, nl) => {
        const text = ['---', ...before, `file_open: ${value}`, ...after, '---', '', '# B', ''].join(nl);
        const out = clearFileOpenFlag(text);
        const at = text.indexOf(`file_open: ${value}`) + 'file_open: '.length;
        if (out === text) return;
        expect(out).toBe(text.slice(0, at) + 'false' + text.slice(at + value.length));
      }),
    );
  });
});

const SESSION = (files: unknown[], assets: unknown[] = []) => `${JSON.stringify({ type: 'markdown-kanban-session', version: 1, files, assets }, null, 4)}`;

describe('rewriteSessionPaths', () => {
  const documents = { '/books/saga/Novel.md': '/books/saga/Saga.md' };
  const folders = { '/books/saga/assets/doc-novel': '/books/saga/assets/doc-saga' };
  const run = (text: string, to = '/books/saga/Saga.session.json') => rewriteSessionPaths(text, '/books/saga/Novel.session.json', to, documents, folders);

  it('rewrites file paths, origins, viewer payloads and document keys', () => {
    const text = SESSION(
      [{ path: 'Novel.md', readOnly: false }, { path: 'Other.md' }],
      [{ kind: 'pdf', origin: { documentPath: 'Novel.md' }, payload: { filePath: 'assets/doc-novel/x.pdf', src: 'asset://old', documentKey: 'path:/books/saga/Novel.md' } }],
    );
    const out = JSON.parse(run(text));
    expect(out.files.map((f: { path: string }) => f.path)).toEqual(['Saga.md', 'Other.md']);
    expect(out.assets[0].origin.documentPath).toBe('Saga.md');
    expect(out.assets[0].payload.filePath).toBe('assets/doc-saga/x.pdf');
    expect(out.assets[0].payload.documentKey).toBe('path:/books/saga/Saga.md');
    expect(out.assets[0].payload.src).toBe(`asset://localhost/${encodeURIComponent('/books/saga/assets/doc-saga/x.pdf')}`);
  });

  it('keeps backslashes and absolute forms, and re-relativises for a new folder', () => {
    const text = SESSION([{ path: '.\\Novel.md' }, { path: '/books/saga/Novel.md' }]);
    const out = JSON.parse(rewriteSessionPaths(text, '/books/saga/Novel.session.json', '/books/elsewhere/Novel.session.json', documents));
    expect(out.files.map((f: { path: string }) => f.path)).toEqual(['..\\saga\\Saga.md', '/books/saga/Saga.md']);
  });

  it('answers an unchanged text byte for byte, and leaves other JSON alone', () => {
    const text = SESSION([{ path: 'Other.md' }]);
    expect(run(text)).toBe(text);
    const notSession = JSON.stringify({ type: 'other', files: [{ path: 'Novel.md' }] });
    expect(run(notSession)).toBe(notSession);
    expect(run('{ broken')).toBe('{ broken');
  });

  it('only a path under files counts', () => {
    const out = JSON.parse(run(SESSION([{ path: 'Novel.md' }], [{ path: 'Novel.md' }])));
    expect(out.assets[0].path).toBe('Novel.md');
  });

  it('writes JSON that parses', () => {
    const name = fc.constantFrom('Novel.md', 'Other.md', 'assets/doc-novel/a "b".png', 'ä\\ö.md', '😀.md');
    fc.assert(
      fc.property(fc.array(name, { minLength: 1, maxLength: 5 }), (paths) => {
        const text = SESSION(paths.map((path) => ({ path })), paths.map((p) => ({ payload: { filePath: p, src: 'x' } })));
        expect(() => JSON.parse(run(text))).not.toThrow();
      }),
    );
  });
});

describe('prepareDuplicatePlan', () => {
  it('rewrites copied documents and the session, clears the open mark and leaves other entries', () => {
    const plan: DuplicatePlan = {
      sourcePath: '/b/Novel.session.json',
      targetPath: '/b/Novel copy.session.json',
      knownPaths: [],
      documents: { '/b/Novel.md': '/b/Novel copy.md', '/b/Ch.md': '/b/Ch copy.md' },
      entries: [
        { source: '/b/Novel.md', target: '/b/Novel copy.md', directory: false, original: 'x', content: '---\nfile_open: true\n---\n\n[c](Ch.md)\n' },
        { source: '/b/assets/doc-novel', target: '/b/assets/doc-novel-copy', directory: true, original: null, content: null },
        { source: '/b/Novel.session.json', target: '/b/Novel copy.session.json', directory: false, original: 'y', content: SESSION([{ path: 'Novel.md' }], [{ payload: { filePath: 'assets/doc-ch/a.png' } }]) },
        { source: '/b/Novel.md.tessmarch-map.json', target: '/b/Novel copy.md.tessmarch-map.json', directory: false, original: 'z', content: '{"Ch.md":1}' },
      ],
      extra: 'kept',
    };
    const out = prepareDuplicatePlan(plan);
    expect(out.entries[0]!.content).toBe('---\nfile_open: false\n---\n\n[c](Ch%20copy.md)\n');
    const session = JSON.parse(out.entries[2]!.content!);
    expect(session.files[0].path).toBe('Novel copy.md');
    expect(session.assets[0].payload.filePath).toBe('assets/doc-ch-copy/a.png');
    expect(out.entries[3]).toBe(plan.entries[3]);
    expect(out.extra).toBe('kept');
  });

  it('names the asset folder with the separator of the path', () => {
    expect(documentAssetFolderPath('C:\\B\\Mein Roman.md')).toBe('C:\\B\\assets\\doc-mein-roman');
    expect(documentAssetFolderPath('Roman.md')).toBe('./assets/doc-roman');
  });
});

describe('renamed documents', () => {
  it.each([
    ['the self link and the asset folder', '[me](Novel.md#a) ![i](assets/doc-novel/board-a/x.png)', '[me](Saga.md#a) ![i](assets/doc-saga/board-a/x.png)'],
    ['a ./ reference and backslashes', '![i](./assets/doc-novel/x.png) ![j](assets\\DOC-NOVEL\\y.png)', '![i](./assets/doc-saga/x.png) ![j](assets\\doc-saga\\y.png)'],
    ['not after a letter, digit, underscore, dot or hyphen', 'myassets/doc-novel/x _assets/doc-novel/x .assets/doc-novel/x', 'myassets/doc-novel/x _assets/doc-novel/x .assets/doc-novel/x'],
    ['not a longer folder name', 'assets/doc-novelette/x.png', 'assets/doc-novelette/x.png'],
  ])('%s', (_name, input, output) => expect(rewriteRenamedDocument(input, '/b/Novel.md', '/b/Saga.md')).toBe(output));

  const plan = (extra: Partial<RenamePlan> = {}): RenamePlan => ({
    sourcePath: '/b/Novel.md',
    targetPath: '/b/Saga.md',
    newName: 'Saga',
    fingerprints: [],
    moves: [
      { source: '/b/Novel.md', target: '/b/Saga.md', kind: 'document' },
      { source: '/b/assets/doc-novel', target: '/b/assets/doc-saga', kind: 'assets' },
      { source: '/b/Novel.session.json', target: '/b/Saga.session.json', kind: 'session' },
    ],
    documentContent: '[me](Novel.md)\n',
    sessionContent: SESSION([{ path: 'Novel.md' }], [{ payload: { filePath: 'assets/doc-novel/p.pdf' } }]),
    ...extra,
  });

  it('computes the document and session texts', () => {
    const contents = renameContents(plan(), true);
    expect(contents.document).toBe('[me](Saga.md)\n');
    const session = JSON.parse(contents.session!);
    expect(session.files[0].path).toBe('Saga.md');
    expect(session.assets[0].payload.filePath).toBe('assets/doc-saga/p.pdf');
  });

  it('sends no document text with updatePaths off or when nothing changes', () => {
    expect(renameContents(plan(), false).document).toBeNull();
    expect(renameContents(plan({ documentContent: '# nothing\n' }), true).document).toBeNull();
  });

  it('leaves the session alone when the session itself is what is renamed', () => {
    const own = plan({
      sourcePath: '/b/Novel.session.json',
      targetPath: '/b/Saga.session.json',
      moves: [{ source: '/b/Novel.session.json', target: '/b/Saga.session.json', kind: 'session' }],
      documentContent: null,
    });
    expect(renameContents(own, true)).toEqual({ document: null, session: null });
  });
});
