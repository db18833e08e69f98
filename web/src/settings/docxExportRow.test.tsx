import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import type { DocxExportDocument } from '../bridge';
import { AppProvider } from '../document-state';
import { createHarness, openIn, type Harness } from '../test/documentHarness';
import { exportBaseName } from '../export/docxBuilder';
import { openSettings, SettingsHost } from '.';

const DOCUMENT = `---
export_prefix: pre_
pdf_export:
  template_id: manuscript
  page_size: letter
---

# Plot

## Ideas

* # The keeper
  wakes at dawn.

## Archive
`;

const panel = () => screen.getByRole('tabpanel');
const press = async (h: Harness) => {
  fireEvent.click(within(panel()).getByRole('button', { name: 'Export as DOCX' }));
  await act(() => h.settle());
};

describe('Export as DOCX in the Export category', () => {
  let h: Harness;
  const open = async (text: string, path: string) => {
    await openIn(h, text, {}, path);
    render(
      <AppProvider session={h.session}>
        <SettingsHost enabled />
      </AppProvider>,
    );
    act(() => openSettings('export'));
  };
  beforeEach(() => {
    h = createHarness();
  });
  afterEach(() => h.dispose());

  it('asks for a Word file named after the document and writes the record there', async () => {
    await open(DOCUMENT, '/docs/Novel.MD');
    h.backend.dialogAnswers.push('/out/Chosen.docx');
    h.fake.answer('write_docx_export', () => null);
    await press(h);
    expect(h.backend.dialogRequests.at(-1)).toMatchObject({ defaultPath: 'pre_Novel.docx', filters: [{ name: 'Word Document', extensions: ['docx'] }] });
    const [written] = h.fake.callsTo('write_docx_export') as Array<{ path: string; document: DocxExportDocument }>;
    expect(written!.path).toBe('/out/Chosen.docx');
    expect(written!.document).toEqual({
      title: 'Novel',
      date: new Date().toISOString().slice(0, 10),
      pageSize: 'letter',
      template: 'manuscript',
      boards: [
        {
          name: 'Plot',
          columns: [
            {
              name: 'Ideas',
              cards: [{ blocks: [{ type: 'heading', level: 3, runs: [{ text: 'The keeper' }] }, { type: 'paragraph', runs: [{ text: 'wakes at dawn.' }] }] }],
            },
          ],
        },
      ],
    });
    expect(h.toasts).toContain('Exported to Chosen.docx');
  });

  it('shows nothing for a cancelled dialog and "Export failed" for a refused write', async () => {
    await open(DOCUMENT, '/docs/Novel.md');
    h.backend.dialogAnswers.push(null);
    await press(h);
    expect(h.fake.callsTo('write_docx_export')).toEqual([]);
    h.backend.dialogAnswers.push('/locked/Novel.docx');
    h.fake.fail('write_docx_export', 'Failed to create /locked/Novel.docx: Permission denied');
    await press(h);
    expect(h.toasts).toEqual(expect.arrayContaining(['Export failed']));
    expect(h.toasts.join('\n')).not.toContain('Permission denied');
  });

  it('stops with the include’s own message when an included document cannot be read', async () => {
    await open(DOCUMENT.replace('* # The keeper', '* ::#include/"missing.md"\n* # The keeper'), '/docs/Novel.md');
    h.backend.dialogAnswers.push('/out/Novel.docx');
    await press(h);
    expect(h.toasts).toContain('Could not read included Tessmarch file: /docs/missing.md');
    expect(h.backend.dialogRequests.filter((r) => JSON.stringify(r).includes('docx'))).toEqual([]);
  });
});

describe('the Word export file name', () => {
  it.each([
    ['/docs/Novel.MD', 'Novel'],
    ['/docs/notes.md.md', 'notes.md'],
    ['/docs/Plan', 'Plan'],
    ['', 'export'],
  ])('%s gives %s', (path, base) => {
    expect(exportBaseName(path)).toBe(base);
  });
});
