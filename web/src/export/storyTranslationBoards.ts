// The boards as the selected story language reads them: each card with a live translation
// carries the translated text; everything else stays as written.
import type { Board } from '../document';
import type { StoryTranslation as WindowStoryTranslation } from '../document-state';
import { TranslationOverlay, type StoryTranslation } from '../story/translation';

function overlayOf(storyTranslation: WindowStoryTranslation): TranslationOverlay | null {
  const doc = storyTranslation.doc as { cards?: unknown } | null;
  if (storyTranslation.language === null || !doc || typeof doc !== 'object' || !doc.cards || typeof doc.cards !== 'object') return null;
  return new TranslationOverlay(doc as StoryTranslation);
}

export function translatedBoards(boards: readonly Board[], storyTranslation: WindowStoryTranslation): readonly Board[] {
  const overlay = overlayOf(storyTranslation);
  if (!overlay) return boards;
  return boards.map((board) => ({
    ...board,
    columns: board.columns.map((column) => ({
      ...column,
      items: column.items.map((card) => {
        const text = overlay.cardText(card);
        return text === card.text ? card : { ...card, text };
      }),
    })),
  }));
}
