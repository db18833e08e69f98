// One text segment of a card: as Markdown, with any block past the Markdown limits shown as plain
// text (see markdown/markdownBudget), so a stranger's file cannot hold the page.
import { useMemo } from 'react';
import { MarkdownBody } from './MarkdownBody';
import { markdownPieces } from './markdown/markdownBudget';
import { PlainMarkdownText } from './PlainMarkdownText';

export interface BoundedMarkdownProps {
  text: string;
  offset: number;
  mapOffset?: (offset: number, isEnd: boolean) => number;
}

export function BoundedMarkdown({ text, offset, mapOffset }: BoundedMarkdownProps) {
  const pieces = useMemo(() => markdownPieces(text), [text]);
  if (pieces.length === 1 && pieces[0]!.kind === 'markdown')
    return <MarkdownBody text={text} offset={offset} mapOffset={mapOffset} />;
  return (
    <>
      {pieces.map((piece) => {
        const value = text.slice(piece.start, piece.end);
        return piece.kind === 'markdown' ? (
          <MarkdownBody key={piece.start} text={value} offset={offset + piece.start} mapOffset={mapOffset} />
        ) : (
          <PlainMarkdownText key={piece.start} value={value} offset={offset + piece.start} mapOffset={mapOffset} />
        );
      })}
    </>
  );
}
