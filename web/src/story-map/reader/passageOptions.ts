// How the linear view shows a card: the read view's board and column options with the reader's
// own overrides over them, which decide rendered or source text and how media appear.
import { resolveCardSyntax, type Board, type Card, type CardSyntax, type Column, type DocumentSettings, type EmbedDisplay } from '../../document';
import { effectiveReadViewOptions } from '../../view-options/options';
import type { CardDisplayOverrides } from '../model/preferences';

export interface PassageDisplay {
  /** The syntax the passage is drawn with: "raw" shows the source as it is written. */
  shownSyntax: CardSyntax;
  showImages: boolean;
  pdfDisplay: EmbedDisplay;
  mermaidDisplay: EmbedDisplay;
  plotDisplay: EmbedDisplay;
  audioDisplay: EmbedDisplay;
  /** The metadata line's options, in the form the card display reads. */
  meta: CardDisplayOverrides;
}

export function passageDisplay(settings: DocumentSettings, board: Board, column: Column, card: Card, overrides: CardDisplayOverrides): PassageDisplay {
  const base = effectiveReadViewOptions(settings, board, column);
  const pick = <K extends keyof CardDisplayOverrides & keyof typeof base>(key: K) => (overrides[key] ?? base[key]) as (typeof base)[K];
  const syntax = resolveCardSyntax(card, column, board, settings);
  const rendered = !pick('rawMode') && (syntax === 'raw' || (syntax === 'fountain' ? pick('renderFountain') : pick('renderMarkdown')));
  return {
    shownSyntax: rendered ? syntax : 'raw',
    showImages: pick('showImages'),
    pdfDisplay: pick('pdfDisplay'),
    mermaidDisplay: pick('mermaidDisplay'),
    plotDisplay: pick('plotDisplay'),
    audioDisplay: pick('audioDisplay'),
    meta: {
      tagVisibility: overrides.tagVisibility ?? (base.showTags ? 'all' : 'none'),
      showDates: pick('showDates'),
      showImportance: pick('showImportance'),
    },
  };
}
