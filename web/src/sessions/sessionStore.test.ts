import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { pathHandle } from '../document-handle';
import { createHarness, type Harness } from '../test/documentHarness';
import { buildSessionFile, sessionFileText } from './sessionFile';
import { chooseDocumentOrSession, overwriteSession } from './sessionStore';

let h: Harness;
beforeEach(() => {
  h = createHarness();
  h.fake.answer('fs.read_text_file', () => '[]');
  h.fake.answer('fs.write_text_file', () => null);
});
afterEach(() => h.dispose());

const SESSION = '/w/plan.session.json';
const documents = [{ handle: pathHandle('/w/a.md'), readOnly: false }];

describe('overwriting a session', () => {
  it.each([
    ['a session file keeps its createdAt', sessionFileText(buildSessionFile(documents, SESSION, { description: '', now: new Date('2020-01-01T00:00:00Z') })), new Date('2020-01-01T00:00:00Z')],
    // The harness's clock stands at 2025-03-02 14:03:09 local time.
    ['an unparseable file gets a fresh one', '{ not json', new Date(2025, 2, 2, 14, 3, 9)],
  ])('%s', async (_name, before, createdAt) => {
    h.backend.seed(SESSION, before);
    await overwriteSession(documents, 'again', SESSION);
    const written = JSON.parse(h.backend.text(SESSION)!);
    expect(written.createdAt).toBe(createdAt.toISOString());
    expect(written.description).toBe('again');
    expect(written.files).toEqual([{ path: 'a.md' }]);
    expect(h.fake.callsTo('write_file_with_scope')).toEqual([expect.objectContaining({ handle: pathHandle(SESSION), skipBackup: true })]);
  });
});

describe('choosing a file', () => {
  it.each([
    ['a session file', '/w/plan.session.json', 'session', undefined],
    ['a session file in other case', '/w/plan.SESSION.JSON', 'session', undefined],
    ['a Markdown document', '/w/a.md', 'document', false],
    // A plain JSON file picked through the Session filter is no document to mark open.
    ['a plain JSON file', '/w/data.json', 'document', true],
  ])('%s opens as a %s', async (_name, path, kind, forceReadOnly) => {
    h.backend.seed(path, sessionFileText(buildSessionFile(documents, path, { description: '' })));
    h.fake.answer('dialog.open', () => `file://${encodeURI(path)}`);
    const opened = await chooseDocumentOrSession();
    expect(opened?.kind).toBe(kind);
    if (opened?.kind === 'document') expect(opened.forceReadOnly).toBe(forceReadOnly);
  });
});
