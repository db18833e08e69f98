// How a map surface shows a card: the document's options for that surface (read view for the
// linear view, card view for the canvas) with the surface's own overrides over them, which decide
// rendered or source text and how media appear.
import { resolveCardSyntax, type Board, type Card, type CardSyntax, type CardViewOptions, type Column, type DocumentSettings, type EmbedDisplay } from '../../document';
import { effectiveCardViewOptions, effectiveReadViewOptions } from '../../view-options/options';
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

type SurfaceBase = Pick<CardViewOptions, 'showDates' | 'showImportance' | 'showImages' | 'pdfDisplay' | 'mermaidDisplay' | 'plotDisplay' | 'audioDisplay' | 'renderMarkdown' | 'renderFountain' | 'rawMode'> & {
  tagVisibility: CardViewOptions['tagVisibility'];
};

/** A surface's display of a card written in `syntax`: its overrides over the document's options. */
export function surfaceDisplay(base: SurfaceBase, syntax: CardSyntax, overrides: CardDisplayOverrides): PassageDisplay {
  const pick = <K extends keyof CardDisplayOverrides & keyof SurfaceBase>(key: K) => (overrides[key] ?? base[key]) as SurfaceBase[K];
  const rendered = !pick('rawMode') && (syntax === 'raw' || (syntax === 'fountain' ? pick('renderFountain') : pick('renderMarkdown')));
  return {
    shownSyntax: rendered ? syntax : 'raw',
    showImages: pick('showImages'),
    pdfDisplay: pick('pdfDisplay'),
    mermaidDisplay: pick('mermaidDisplay'),
    plotDisplay: pick('plotDisplay'),
    audioDisplay: pick('audioDisplay'),
    meta: { tagVisibility: pick('tagVisibility'), showDates: pick('showDates'), showImportance: pick('showImportance') },
  };
}

/** The linear view's display of a card: the read view's board and column options below. */
export function passageDisplay(settings: DocumentSettings, board: Board, column: Column, card: Card, overrides: CardDisplayOverrides): PassageDisplay {
  const read = effectiveReadViewOptions(settings, board, column);
  return surfaceDisplay({ ...read, tagVisibility: read.showTags ? 'all' : 'none' }, resolveCardSyntax(card, column, board, settings), overrides);
}

/** The canvas's display of a card: the card view's document and column options below. */
export function nodeDisplay(settings: DocumentSettings, board: Board, column: Column, card: Card, overrides: CardDisplayOverrides): PassageDisplay {
  return surfaceDisplay(effectiveCardViewOptions(settings, board, column), resolveCardSyntax(card, column, board, settings), overrides);
}
