import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createHarness, openIn, PATH, type Harness } from '../test/documentHarness';

vi.mock('../editing', async (importOriginal) => ({
  ...(await importOriginal<typeof import('../editing')>()),
  applyDocumentAction: (await import('../test/fakeEditing')).fakeApplyDocumentAction,
}));

let h: Harness;
beforeEach(() => {
  h = createHarness();
});
afterEach(() => h.dispose());

const BODY = '# Plot\n\n## Ideas\n\n* first idea\n\n## Archive\n\n';
const NOTICE = /settings block at the top of this file could not be read/;

describe('a front-matter block the reader cannot take', () => {
  it.each([
    { name: 'not YAML', block: '---\nauto_save: false\ntags: [a, b\n---\n', reason: 'it is not valid YAML settings' },
    { name: 'never closed', block: '---\nauto_save: false\n', reason: 'it has no closing --- line' },
  ])('is told on opening, left alone by the open marker and saved back as it stands ($name)', async ({ block, reason }) => {
    const text = `${block}\n${BODY}`;
    await openIn(h, text);
    expect(h.toasts).toHaveLength(1);
    expect(h.toasts[0]).toMatch(NOTICE);
    expect(h.toasts[0]).toContain(reason);
    // No open marker could be written without rewriting the block.
    expect(h.backend.text(PATH)).toBe(text);
    // auto_save: false is not read, so the default auto-save writes the edit.
    h.edit('first idea, rewritten');
    await h.advance(5000);
    expect(h.backend.text(PATH)).toBe(`${block}\n${BODY.replace('first idea', 'first idea, rewritten')}`);
    // The block is written, not lost: nothing tells the writer the saved file dropped text.
    expect(h.toasts).toHaveLength(1);
  });

  it('is replaced once the writer changes a setting', async () => {
    await openIn(h, `---\nbroken: [\n---\n\n${BODY}`);
    h.dispatch({ type: 'UPDATE_SETTINGS', settings: { language: 'de' } });
    await h.advance(5000);
    const written = h.backend.text(PATH)!;
    expect(written).not.toContain('broken: [');
    expect(written).toMatch(/^---\nfile_open: true\n/);
    expect(written).toContain('\nlanguage: de\n');
  });
});
