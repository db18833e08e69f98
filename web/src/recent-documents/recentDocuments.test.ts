import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { DocumentHandle } from '../bridge';
import { installFakeBridge, type FakeBridge } from '../test/fakeBridge';
import { readRecentDocuments, rememberRecentDocument, writeRecentDocuments } from '.';

let fake: FakeBridge;
let files: Map<string, string>;

beforeEach(() => {
  fake = installFakeBridge();
  files = new Map();
  fake.answer('fs.read_text_file', ({ path }) => {
    const text = files.get(path);
    if (text === undefined) throw 'No such file or directory';
    return text;
  });
  fake.answer('fs.write_text_file', ({ path, contents }) => {
    files.set(path, contents);
    return null;
  });
});
afterEach(() => {
  fake.restore();
  localStorage.clear();
});

const doc = (path: string): DocumentHandle => ({ kind: 'path', path });
const bookmark = (lastKnownPath: string, displayName = 'x.md'): DocumentHandle => ({
  kind: 'bookmark',
  bookmarkData: 'b64',
  displayName,
  lastKnownPath,
});
const fileRecord = () => JSON.parse(files.get('recent-file.json') ?? 'null');

describe('readRecentDocuments', () => {
  it.each([
    {
      name: 'the file list, invalid entries dropped',
      file: { handle: doc('/a.md'), handles: [doc('/a.md'), { kind: 'path', path: '  ' }, 7, doc('/b.md')] },
      storage: {},
      expected: [doc('/a.md'), doc('/b.md')],
    },
    {
      name: 'an empty file list, without asking local storage',
      file: { handles: [] },
      storage: { kanban_recent_docs: JSON.stringify([doc('/old.md')]) },
      expected: [],
    },
    {
      name: 'a file whose handle is null, without asking local storage',
      file: { handle: null },
      storage: { kanban_recent_doc: JSON.stringify(doc('/old.md')) },
      expected: [],
    },
    { name: 'the single handle of the file', file: { handle: doc('/one.md') }, storage: {}, expected: [doc('/one.md')] },
    { name: 'the oldest file form, a path', file: { path: '/legacy.md' }, storage: {}, expected: [doc('/legacy.md')] },
    {
      name: 'the local-storage list when there is no file',
      file: undefined,
      storage: { kanban_recent_docs: JSON.stringify([doc('/m.md'), doc('/m.md'), doc('/n.md')]) },
      expected: [doc('/m.md'), doc('/n.md')],
    },
    {
      name: 'the local-storage list when the file is not JSON',
      file: '{broken',
      storage: { kanban_recent_docs: JSON.stringify([doc('/m.md')]) },
      expected: [doc('/m.md')],
    },
    {
      name: 'the single local-storage entry',
      file: undefined,
      storage: { kanban_recent_doc: JSON.stringify(bookmark('/bm.md')) },
      expected: [bookmark('/bm.md')],
    },
    { name: 'nothing at all', file: undefined, storage: {}, expected: [] },
  ])('answers $name', async ({ file, storage, expected }) => {
    if (file !== undefined) files.set('recent-file.json', typeof file === 'string' ? file : JSON.stringify(file));
    for (const [key, value] of Object.entries(storage)) localStorage.setItem(key, value);
    expect(await readRecentDocuments()).toEqual(expected);
  });

  it('migrates the oldest local-storage path once', async () => {
    localStorage.setItem('kanban_last_file', '/very/old.md');
    expect(await readRecentDocuments()).toEqual([doc('/very/old.md')]);
    expect(localStorage.getItem('kanban_last_file')).toBeNull();
    expect(fileRecord()).toEqual({ handle: doc('/very/old.md'), handles: [doc('/very/old.md')] });
  });
});

describe('writeRecentDocuments', () => {
  it('keeps the first 15 distinct documents and mirrors them in local storage and the file', async () => {
    const list = [doc('/0.md'), doc('/0.md'), ...Array.from({ length: 20 }, (_, i) => doc(`/${i + 1}.md`))];
    const stored = await writeRecentDocuments(list);
    expect(stored).toHaveLength(15);
    expect(stored.slice(0, 2)).toEqual([doc('/0.md'), doc('/1.md')]);
    expect(files.get('recent-file.json')).toBe(JSON.stringify({ handle: doc('/0.md'), handles: stored }));
    expect(JSON.parse(localStorage.getItem('kanban_recent_docs')!)).toEqual(stored);
    expect(JSON.parse(localStorage.getItem('kanban_recent_doc')!)).toEqual(doc('/0.md'));
  });

  it('treats a bookmark and a path of the same file as one document', async () => {
    expect(await writeRecentDocuments([bookmark('/same.md'), doc('/same.md')])).toEqual([bookmark('/same.md')]);
  });

  it("uses recent-file.json in the application's configuration folder", async () => {
    await writeRecentDocuments([doc('/a.md')]);
    await readRecentDocuments();
    expect(fake.callsTo('fs.write_text_file')[0]).toMatchObject({ path: 'recent-file.json', baseDir: 'appConfig' });
    expect(fake.callsTo('fs.read_text_file')[0]).toEqual({ path: 'recent-file.json', baseDir: 'appConfig' });
  });

  it('writes an empty list with a null handle and no single entry', async () => {
    localStorage.setItem('kanban_recent_doc', JSON.stringify(doc('/x.md')));
    await writeRecentDocuments([]);
    expect(fileRecord()).toEqual({ handle: null, handles: [] });
    expect(localStorage.getItem('kanban_recent_doc')).toBeNull();
  });

  it('keeps the local-storage mirror when the file cannot be written', async () => {
    fake.fail('fs.write_text_file', 'Permission denied');
    await expect(writeRecentDocuments([doc('/a.md')])).resolves.toEqual([doc('/a.md')]);
    expect(JSON.parse(localStorage.getItem('kanban_recent_docs')!)).toEqual([doc('/a.md')]);
  });
});

describe('rememberRecentDocument', () => {
  it('moves a listed document to the front without growing the list', async () => {
    await writeRecentDocuments([doc('/a.md'), doc('/b.md'), doc('/c.md')]);
    expect(await rememberRecentDocument(doc('/c.md'))).toEqual([doc('/c.md'), doc('/a.md'), doc('/b.md')]);
  });

  it('lets the sixteenth entry fall off', async () => {
    await writeRecentDocuments(Array.from({ length: 15 }, (_, i) => doc(`/${i}.md`)));
    const list = await rememberRecentDocument(doc('/new.md'));
    expect(list).toHaveLength(15);
    expect(list[0]).toEqual(doc('/new.md'));
    expect(list.at(-1)).toEqual(doc('/13.md'));
  });

  it('lands every one of several quick remembers', async () => {
    await Promise.all([doc('/1.md'), doc('/2.md'), doc('/3.md')].map((h) => rememberRecentDocument(h)));
    expect(await readRecentDocuments()).toEqual([doc('/3.md'), doc('/2.md'), doc('/1.md')]);
  });
});
