import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { AppProvider } from '../document-state';
import { createHarness, openIn, type Harness } from '../test/documentHarness';
import { openSettings, SettingsHost } from '.';

const panel = () => screen.getByRole('tabpanel');

describe('the Import category', () => {
  let h: Harness;
  beforeEach(async () => {
    h = createHarness();
    await openIn(h, '# Plot\n\n## Ideas\n\n* The keeper wakes\n\n## Archive\n');
    render(
      <AppProvider session={h.session}>
        <SettingsHost enabled />
      </AppProvider>,
    );
    act(() => openSettings('import'));
  });
  afterEach(() => h.dispose());

  it('previews a Word file and appends its boards to the document', async () => {
    h.fake.answer('dialog.open', () => '/w/Report.docx');
    h.fake.answer('read_docx_import_with_scope', () => ({ markdown: '# Field Notes\n\n## Gulls\n\n- at dawn\n- at dusk', warnings: [] }));
    fireEvent.click(within(panel()).getByRole('button', { name: 'Import Markdown/Text' }));
    await act(() => h.settle());
    const preview = within(panel()).getByRole('region', { name: 'Import preview' });
    expect(preview).toHaveTextContent('SourceReport.docx');
    expect(preview).toHaveTextContent('FormatDOCX');
    expect(preview).toHaveTextContent('Boards1Columns2Cards2');
    fireEvent.click(within(preview).getByRole('button', { name: 'Append to document' }));
    await act(() => h.settle());
    expect(h.session.getState().boards.map((b) => b.name)).toEqual(['Plot', 'Field Notes']);
    expect(h.session.getState().boards[1]!.columns.map((c) => c.name)).toEqual(['Gulls', 'Archive']);
    expect(h.toasts).toContain('Imported 1 board(s), 2 column(s), and 2 card(s) from Report.docx.');
    expect(within(panel()).queryByRole('region', { name: 'Import preview' })).toBeNull();
  });

  it('tells the writer when the clipboard holds nothing to import, and cancels a preview', async () => {
    h.fake.answer('read_clipboard_import_content', () => ({ plainText: null, html: null }));
    h.fake.answer('clipboard.read_text', () => '');
    fireEvent.click(within(panel()).getByRole('button', { name: 'Import from Clipboard' }));
    await act(() => h.settle());
    expect(h.toasts).toContain('The clipboard does not contain importable text.');

    h.fake.answer('clipboard.read_text', () => 'one\n\ntwo');
    fireEvent.click(within(panel()).getByRole('button', { name: 'Import from Clipboard' }));
    await act(() => h.settle());
    fireEvent.click(within(panel()).getByRole('button', { name: 'Cancel import' }));
    expect(within(panel()).queryByRole('region', { name: 'Import preview' })).toBeNull();
    expect(h.session.getState().boards).toHaveLength(1);
  });
});
