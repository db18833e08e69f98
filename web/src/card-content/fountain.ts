// Screenplay cards: a Fountain text as sanitised HTML.
import { Fountain } from 'fountain-js';
import { sanitizeHtml } from './sanitize';

export function fountainToHtml(text: string): string {
  if (text.trim() === '') return '';
  const script = new Fountain().parse(text);
  return sanitizeHtml(`${script.html.title_page}${script.html.script}`);
}
