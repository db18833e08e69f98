// The content of a card on the canvas: drawn by the card renderer under the map's display options
// for nodes (rendered or source text, images and media as off, badge or embed).
import { createContext, useContext, useMemo, type ReactNode } from 'react';
import type { Board, Card, Column, DocumentSettings } from '../../document';
import { CardContent } from '../../card-content/CardContent';
import type { CardDisplayOverrides } from '../model/preferences';
import { nodeDisplay } from '../reader/passageOptions';

interface NodeDisplayContextValue {
  settings: DocumentSettings;
  places: ReadonlyMap<string, { board: Board; column: Column }>;
}

const NodeDisplayContext = createContext<NodeDisplayContextValue | null>(null);

export function NodeDisplayProvider({ settings, boards, children }: { settings: DocumentSettings; boards: readonly Board[]; children: ReactNode }) {
  const value = useMemo(() => {
    const places = new Map<string, { board: Board; column: Column }>();
    for (const board of boards) for (const column of board.columns) for (const item of column.items) places.set(item.id, { board, column });
    return { settings, places };
  }, [settings, boards]);
  return <NodeDisplayContext.Provider value={value}>{children}</NodeDisplayContext.Provider>;
}

export interface NodeBodyProps {
  item: Card;
  /** The card's text below its title line. */
  text: string;
  overrides: CardDisplayOverrides;
  blurred: boolean;
}

export function NodeBody({ item, text, overrides, blurred }: NodeBodyProps) {
  const context = useContext(NodeDisplayContext);
  const place = context?.places.get(item.id);
  if (!context || !place) return <div data-blurred={blurred ? 'true' : undefined}>{text}</div>;
  const display = nodeDisplay(context.settings, place.board, place.column, item, overrides);
  return (
    <div className="story-map-card-content" data-blurred={blurred ? 'true' : undefined} data-node-syntax={display.shownSyntax}>
      <CardContent
        text={text}
        options={{
          syntax: display.shownSyntax,
          showImages: display.showImages,
          pdfDisplay: display.pdfDisplay,
          mermaidDisplay: display.mermaidDisplay,
          plotDisplay: display.plotDisplay,
          audioDisplay: display.audioDisplay,
          boardName: place.board.name,
          tags: item.tags,
          cardId: item.id,
        }}
      />
    </div>
  );
}
