import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { registerCommandContribution } from '../../command-palette/contributions';
import { createHarness, openIn, type Harness } from '../../test/documentHarness';
import { ToolbarMenu } from '../../ui';
import { AiWorkspaceHost } from './AiWorkspaceHost';
import { AiWorkspaceProvider } from './AiWorkspaceProvider';
import { openAsk } from './entryPoints';
import { MapAiMenu, useAiDockTarget, useAiWorkspaceEntry } from './MapAiToolbar';
import { useWorkspaceStore, type WorkspaceStore } from './workspaceStore';

const DOC = `---
file_open: false
language: en
---

# Plot

## Ideas

* The keeper wakes
`;

let h: Harness;
let store: WorkspaceStore;

function PanelsMenu() {
  store = useWorkspaceStore()!;
  const entry = useAiWorkspaceEntry();
  return <ToolbarMenu label="Panels" entries={entry ? [entry] : []} />;
}

function MapBeside({ width }: { width: number }) {
  store = useWorkspaceStore()!;
  const dock = useAiDockTarget();
  return (
    <>
      <div ref={(element) => {
        if (element) Object.defineProperty(element, 'clientWidth', { configurable: true, value: width });
        dock(element);
      }} />
      <AiWorkspaceHost store={store} session={h.session} />
    </>
  );
}

const openMenu = (name: string) => fireEvent.keyDown(screen.getByRole('button', { name }), { key: 'Enter' });

beforeEach(async () => {
  h = createHarness();
  await openIn(h, DOC);
});

afterEach(() => {
  cleanup();
  h.dispose();
});

describe('the story map toolbar\'s AI entries', () => {
  it('the panels menu shows AI Assist and its switch follows the panel', () => {
    render(<AiWorkspaceProvider session={h.session}><PanelsMenu /></AiWorkspaceProvider>);
    openMenu('Panels');
    const entry = screen.getByRole('menuitemcheckbox', { name: /AI Assist/ });
    expect(entry.getAttribute('aria-checked')).toBe('false');
    fireEvent.click(entry);
    expect(store.getState().visible).toBe(true);
    openMenu('Panels');
    expect(screen.getByRole('menuitemcheckbox', { name: /AI Assist/ }).getAttribute('aria-checked')).toBe('true');
  });

  it('the AI menu offers the map\'s AI commands as they stand when it opens, and runs the chosen one', () => {
    const asked = vi.fn();
    const state = { rewrite: false };
    const remove = registerCommandContribution('test.mapAi', () => [
      { id: 'storyMap.ai.ask', section: 'storyMapSelection', title: 'AI: Ask about the selection', isAvailable: () => true, run: asked },
      { id: 'storyMap.ai.rewrite', section: 'storyMapSelection', title: 'AI: Rewrite the selected cards', isAvailable: () => state.rewrite, run: () => {} },
      { id: 'storyMap.addCard', section: 'storyMap', title: 'Add card', isAvailable: () => true, run: () => {} },
    ]);
    try {
      render(<AiWorkspaceProvider session={h.session}><MapAiMenu session={h.session} /></AiWorkspaceProvider>);
      openMenu('AI');
      expect(screen.getAllByRole('menuitem').map((e) => e.textContent)).toEqual(['AI: Ask about the selection', 'AI: Rewrite the selected cards']);
      expect(screen.getByRole('menuitem', { name: 'AI: Rewrite the selected cards' }).getAttribute('aria-disabled')).toBe('true');
      fireEvent.click(screen.getByRole('menuitem', { name: 'AI: Ask about the selection' }));
      expect(asked).toHaveBeenCalledTimes(1);
      state.rewrite = true;
      openMenu('AI');
      expect(screen.getByRole('menuitem', { name: 'AI: Rewrite the selected cards' }).getAttribute('aria-disabled')).toBeNull();
    } finally {
      remove();
    }
  });

  it('docked beside the map, the panel takes at most 60 % of the width it shares with it, less the divider', () => {
    localStorage.setItem('tessmarch.ai.panelWidth', '900');
    render(<AiWorkspaceProvider session={h.session}><MapBeside width={800} /></AiWorkspaceProvider>);
    const [first] = h.session.getState().boards[0]!.columns[0]!.items;
    act(() => openAsk(store, { boardIndex: 0, columnIndex: 0, itemIndex: 0, scopeKind: 'cards', cardId: first!.id, cardIds: [first!.id] }));
    const aside = document.querySelector<HTMLElement>('aside.ai-workspace-docked')!;
    // 800 × 0.6 − 7 = 473, plus the 7 px divider.
    expect(aside.style.width).toBe('480px');
  });
});
