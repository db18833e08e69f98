import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { AppProvider } from '../document-state';
import { createHarness, openIn, type Harness } from '../test/documentHarness';
import { openSettings, SettingsHost } from '.';

const DOCUMENT = `---
export_prefix: pre_
---

# Plot

## Ideas

* The keeper wakes.

* INT. LIGHTHOUSE - NIGHT

## Archive

# Coast

## Harbour

* Boats come in.

## Archive
`;

describe('the export buttons of the Export category', () => {
  let h: Harness;
  beforeEach(async () => {
    h = createHarness();
    await openIn(h, DOCUMENT, {}, '/docs/Story.md');
    h.fake.answer('write_text_export', () => null);
    h.fake.answer('clipboard.write_text', () => null);
    render(
      <AppProvider session={h.session}>
        <SettingsHost enabled />
      </AppProvider>,
    );
    act(() => openSettings('export'));
  });
  afterEach(() => h.dispose());

  const press = async (name: string) => {
    fireEvent.click(within(screen.getByRole('tabpanel')).getByRole('button', { name }));
    await act(() => h.settle());
  };

  it('saves the Markdown under the prefixed document name and says where', async () => {
    h.backend.dialogAnswers.push('/out/Chosen.md');
    await press('Export as Markdown');
    expect(h.backend.dialogRequests.at(-1)).toMatchObject({ defaultPath: 'pre_Story.md' });
    expect(h.fake.callsTo('write_text_export')).toEqual([{ path: '/out/Chosen.md', content: '# Plot\n## Ideas\nThe keeper wakes.\n---\nINT. LIGHTHOUSE - NIGHT\n# Coast\n## Harbour\nBoats come in.\n' }]);
    expect(h.toasts).toContain('Exported to Chosen.md');
  });

  it('copies JSON to the clipboard and says so', async () => {
    await press('Copy JSON to Clipboard');
    const [copied] = h.fake.callsTo('clipboard.write_text') as Array<{ text: string }>;
    expect(JSON.parse(copied!.text).boards[0].name).toBe('Plot');
    expect(h.toasts).toContain('JSON copied to clipboard');
  });

  it('shows nothing when the save dialog is cancelled', async () => {
    h.backend.dialogAnswers.push(null);
    await press('Export as Fountain');
    expect(h.fake.callsTo('write_text_export')).toEqual([]);
    expect(h.toasts).toEqual([]);
  });
});
