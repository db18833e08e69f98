// The rest of a card around a selected passage, with the passage marked when it is unambiguous.
import type { ContextSource } from './source';

export const SELECTION_MARKER = '⟦the selected text⟧';

export function selectionSurroundings(cardText: string, selection: string): string {
  const first = selection === '' ? -1 : cardText.indexOf(selection);
  const once = first !== -1 && cardText.indexOf(selection, first + 1) === -1;
  const text = once ? cardText.slice(0, first) + SELECTION_MARKER + cardText.slice(first + selection.length) : cardText;
  const lead = once ? `${SELECTION_MARKER} marks where the selected text sits.` : 'The selected text is part of this card.';
  return `${lead} Only the selected text is rewritten.\n${text}`;
}

export function cardTextSource(cardText: string, selection: string): ContextSource {
  return {
    id: 'card_text',
    label: 'Rest of this card (read-only)',
    kind: 'surroundings',
    required: false,
    role: 'card_text',
    ui: { labelKey: 'ai.contextLabels.cardText', hintKey: 'ai.contextHints.cardText' },
    build: () => selectionSurroundings(cardText, selection),
  };
}
