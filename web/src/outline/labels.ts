// Labels of outline entries: the first title line of a card or group, a heading's text, cleaned
// of Markdown so the tree reads as plain words.
import type { Card } from '../document';

const SOURCE_LIMIT = 400;
const LABEL_LIMIT = 200;
const CUE_MARKER = /^@[A-Z]+[ \t]+(.*)$/;
const HEADING_MARKS = /^ {0,3}#{1,6}(?:[ \t]+|$)(.*?)(?:[ \t]+#+)?[ \t]*$/;

/** Markdown reduced to its words: images and links to their text, wiki links to alias or target, tags, ticks and marks dropped. */
export function cleanMarkdown(text: string): string {
  return text
    .slice(0, SOURCE_LIMIT)
    .replace(/!\[([^\]]*)\]\([^)]*\)/g, '$1')
    .replace(/\[([^\]]*)\]\([^)]*\)/g, '$1')
    .replace(/\[\[([^\]|]*)\|([^\]]*)\]\]/g, '$2')
    .replace(/\[\[([^\]]*)\]\]/g, '$1')
    .replace(/<[^>]+>/g, '')
    .replace(/`+/g, '')
    .replace(/(\*\*|__|\*|_|~~)(?=\S)([^]*?\S)\1/g, '$2')
    .replace(/\s+/g, ' ')
    .trim()
    .slice(0, LABEL_LIMIT);
}

export function headingText(raw: string): string {
  const m = HEADING_MARKS.exec(raw);
  return m ? m[1]! : raw;
}

export function cardLabel(card: Pick<Card, 'text' | 'tags'>): string {
  const first = card.text.slice(0, SOURCE_LIMIT).split('\n')[0] ?? '';
  const cue = CUE_MARKER.exec(first);
  if (cue) return cleanMarkdown(cue[1]!);
  if (first.trim() === '') {
    const label = card.tags.find((t) => t.toLowerCase().startsWith('label:'));
    if (label) return cleanMarkdown(label.slice('label:'.length));
    if (card.tags.some((t) => t.toLowerCase() === 'renpy-helper')) return 'Ren’Py flow junction';
    return '';
  }
  return cleanMarkdown(headingText(first));
}
