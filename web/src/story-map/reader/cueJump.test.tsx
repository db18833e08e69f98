import { act, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { createDefaultDocumentSettings } from '../../document';
import { initTranslations } from '../../i18n';
import { board, card, column } from '../commands/testState';
import { CuesPanel } from '../panels/CuesPanel';
import { forgetCueSettings } from '../story-tools/cueSettings';
import { CUE_MARK, CUE_TOP_MARGIN } from './cueJump';
import { LinearView, type CueJump } from './LinearView';

beforeAll(() => {
  initTranslations('en');
});
afterEach(() => {
  vi.restoreAllMocks();
  window.localStorage.clear();
  forgetCueSettings();
});

const storyCues = { SFX: { color: '#ff0000', label: 'sound' } };
const settings = { ...createDefaultDocumentSettings(), storyCues };
// 120 cards in one column: the linear view's second page holds the cellar.
const filler = Array.from({ length: 119 }, (_, i) => card(`f${i}`, `Filler ${i}`));
const cellar = card('cellar', 'Cellar\n\n@GRP Night\n@SFX The door creaks\n@SFX Dripping water\n@SFX The door creaks\n@END\n\nMorning comes.');
const boards = [board('b1', 'Tale', [column('c1', 'Act', [...filler.slice(0, 110), cellar, ...filler.slice(110)])])];

function MapPanes() {
  const [selection, setSelection] = useState<string[]>([]);
  const [jump, setJump] = useState<CueJump | null>(null);
  return (
    <>
      <CuesPanel
        boards={boards}
        storyCues={storyCues}
        activeBoard={0}
        visibleBoardIds={new Set(['b1'])}
        onSelectCue={(cue) => {
          setSelection([cue.cardId]);
          setJump((last) => ({ ...cue, serial: (last?.serial ?? 0) + 1 }));
        }}
        onClose={vi.fn()}
      />
      <div data-reader-scroll="" data-testid="scroller">
        <LinearView
          boards={boards}
          settings={settings}
          selection={selection}
          exact={false}
          setCards={null}
          analysis={null}
          counts={{ words: true, chars: false, readingTime: false }}
          headers={false}
          separators={false}
          cueJump={jump}
          onSelectCard={(id) => setSelection([id])}
          onEdit={vi.fn()}
          onExport={vi.fn()}
        />
      </div>
    </>
  );
}

// Every cue of the reader lies 900 px down, the pane's top edge at 100.
function placeCuesLow() {
  vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
    const top = this.closest('.story-map-passages') && this.classList.contains('kanban-cue') ? 900 : 100;
    return { top, bottom: top + 20, left: 0, right: 100, width: 100, height: 20, x: 0, y: top, toJSON: () => ({}) } as DOMRect;
  });
}

describe('choosing a cue in the Cues panel', () => {
  it('turns the linear view to the cue’s page, marks that one of two equal cues and scrolls to it', () => {
    render(<MapPanes />);
    expect(document.querySelector('[data-passage="cellar"]')).toBeNull();
    placeCuesLow();
    // The second "door creaks" cue of the card, found by the sort by name after "Dripping water".
    const entries = screen.getAllByText('The door creaks');
    fireEvent.click(entries[1]!);
    const passage = document.querySelector<HTMLElement>('[data-passage="cellar"]')!;
    expect(passage).not.toBeNull();
    const group = passage.querySelector<HTMLDetailsElement>('details.kanban-fold-group')!;
    const drawn = [...passage.querySelectorAll<HTMLElement>('.kanban-cue')];
    expect(drawn.map((el) => el.hasAttribute(CUE_MARK))).toEqual([false, false, true]);
    expect(group.open).toBe(true);
    expect(screen.getByTestId('scroller').scrollTop).toBe(900 - 100 - CUE_TOP_MARGIN);
  });

  it('opens the group when the writer had closed it, and moves the mark to the next cue chosen', () => {
    render(<MapPanes />);
    fireEvent.click(screen.getByText('Dripping water'));
    const group = document.querySelector<HTMLDetailsElement>('[data-passage="cellar"] details.kanban-fold-group')!;
    act(() => {
      group.open = false;
      fireEvent(group, new Event('toggle'));
    });
    expect(group.open).toBe(false);
    fireEvent.click(screen.getAllByText('The door creaks')[0]!);
    expect(group.open).toBe(true);
    const drawn = [...group.querySelectorAll<HTMLElement>('.kanban-cue')];
    expect(drawn.map((el) => el.hasAttribute(CUE_MARK))).toEqual([true, false, false]);
  });
});
