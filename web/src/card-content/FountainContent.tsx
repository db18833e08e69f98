// A screenplay card: Fountain rendered to HTML, sanitised before it reaches the page.
import { useMemo } from 'react';
import { useCardOptions } from './cardContext';
import { fountainToHtml } from './fountain';

export function FountainContent({ text }: { text: string }) {
  const { compact } = useCardOptions();
  const html = useMemo(() => fountainToHtml(text), [text]);
  const className = compact ? 'kanban-fountain kanban-fountain-compact' : 'kanban-fountain';
  // fountainToHtml passes its output through DOMPurify.
  return <div className={className} dangerouslySetInnerHTML={{ __html: html }} />;
}
