// Card text past the Markdown limits, shown as it is written (see markdown/markdownBudget). Laying
// out a megabyte of wrapped text takes the page seconds on every change of width, so only its
// start is shown; the card keeps the whole text, and its editor shows it all.
import { useTranslation } from 'react-i18next';
import { useCardOptions } from './cardContext';
import './plainMarkdownText.css';

/** Characters of one plain piece shown on a card; the rest is counted, not drawn. */
export const MAX_PLAIN_SHOWN = 20_000;

export interface PlainMarkdownTextProps {
  value: string;
  /** Where the value starts in the prepared text. */
  offset: number;
  /** Maps offsets of the prepared text back to the card text. */
  mapOffset?: (offset: number, isEnd: boolean) => number;
}

export function PlainMarkdownText({ value, offset, mapOffset }: PlainMarkdownTextProps) {
  const { t } = useTranslation();
  const options = useCardOptions();
  const shown = value.length > MAX_PLAIN_SHOWN ? value.slice(0, MAX_PLAIN_SHOWN) : value;
  const source = (at: number, isEnd: boolean) =>
    String((options.sourceOffset ?? 0) + (mapOffset ? mapOffset(at, isEnd) : at));
  const tracked = options.trackSource
    ? { 'data-card-source-start': source(offset, false), 'data-card-source-end': source(offset + shown.length, true) }
    : {};
  return (
    <div className="kanban-md-plain" data-markdown-limit="">
      <span {...tracked}>{shown}</span>
      {shown.length < value.length && (
        <span className="kanban-md-plain-rest">{t('cardContent.textNotShown', { count: value.length - shown.length })}</span>
      )}
    </div>
  );
}
