// Card text past the Markdown limits, shown as it is written (see markdown/markdownBudget).
import { useCardOptions } from './cardContext';
import './plainMarkdownText.css';

export interface PlainMarkdownTextProps {
  value: string;
  /** Where the value starts in the prepared text. */
  offset: number;
  /** Maps offsets of the prepared text back to the card text. */
  mapOffset?: (offset: number, isEnd: boolean) => number;
}

export function PlainMarkdownText({ value, offset, mapOffset }: PlainMarkdownTextProps) {
  const options = useCardOptions();
  const source = (at: number, isEnd: boolean) =>
    String((options.sourceOffset ?? 0) + (mapOffset ? mapOffset(at, isEnd) : at));
  const tracked = options.trackSource
    ? { 'data-card-source-start': source(offset, false), 'data-card-source-end': source(offset + value.length, true) }
    : {};
  return (
    <div className="kanban-md-plain" data-markdown-limit="">
      <span {...tracked}>{value}</span>
    </div>
  );
}
