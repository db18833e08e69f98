import { screen } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { renderCards } from './testing';

vi.setConfig({ testTimeout: 30_000, hookTimeout: 30_000 });
beforeEach(() => localStorage.clear());

const editor = () => screen.getByRole('textbox', { name: 'Card text' }) as HTMLTextAreaElement;

const board = (typography: string, cards: string) =>
  `---\nauto_save: false\nboards:\n  Plot:\n    typography:\n${typography}\nstory_cues:\n  NOTE:\n    color: "#336699"\n    label: Note\n---\n\n# Plot\n\n## Todo\n\n${cards}\n\n## Archive\n`;

describe('a card in its board', () => {
  it('typing straight quotes gives the board quote marks; a selection is wrapped', async () => {
    const h = renderCards(board('      double_quote_style: german\n      single_quote_style: german', '* Er sagte'));
    h.card(1).focus();
    await h.user.keyboard('{Enter}');
    await h.user.type(editor(), ' "Ja" und \'so\'', { initialSelectionStart: 9, initialSelectionEnd: 9 });
    expect(editor().value).toBe('Er sagte „Ja“ und ‚so‘');
    editor().setSelectionRange(3, 8);
    await h.user.keyboard('"');
    expect(editor().value).toBe('Er „sagte“ „Ja“ und ‚so‘');
  });

  it('draws cues, custom cues and placeholders in their colours, in the card font', () => {
    const h = renderCards(board('      cards:\n        font_family: courier_prime', '* @BG Rain on the window\n  @NOTE Check the date\n  It was @TK{the weather}.'));
    const card = h.card(1);
    const cues = [...card.querySelectorAll<HTMLElement>('.kanban-cue, .kanban-cue-inline')];
    expect(cues.map((c) => c.dataset.cueType)).toEqual(['BG', 'NOTE', 'TK']);
    expect(cues[1]!.textContent).toBe('NoteCheck the date');
    for (const cue of cues) expect(cue.style.getPropertyValue('--cue-bg')).toMatch(/^#[0-9a-f]{6}$/);
    expect(cues[0]!.style.getPropertyValue('--cue-bg')).not.toBe(cues[1]!.style.getPropertyValue('--cue-bg'));
    expect(card.style.fontFamily).toContain('Courier Prime');
  });
});
