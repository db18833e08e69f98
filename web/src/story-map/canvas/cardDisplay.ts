// What a card shows on the map: its metadata line under the surface's display options, and which
// parts are blurred under its blur mode.
import type { Card } from '../../document/model';
import type { CardDisplayOverrides } from '../model/preferences';

export interface MetadataLine {
  importance: string | null;
  due: string | null;
  tags: string[];
}

/** Tags without structural meaning: not story, play, type, route or export markers. */
const STRUCTURAL = /^(story|id|from|choice|type|route|renpy|ink|vn|play)(\/|$)/i;

export function metadataLine(card: Card, display: CardDisplayOverrides): MetadataLine | null {
  const importance = display.showImportance !== false && card.important > 0 ? '!'.repeat(Math.min(3, card.important)) : null;
  const due = display.showDates !== false && card.dueDate ? card.dueDate : null;
  const visibility = display.tagVisibility ?? 'all';
  const tags = visibility === 'none' ? [] : card.tags.filter((tag) => visibility === 'all' || !STRUCTURAL.test(tag));
  if (!importance && !due && tags.length === 0) return null;
  return { importance, due, tags };
}

export interface BlurState {
  title: boolean;
  /** "answer": the question stays readable and the rest is blurred. */
  body: 'none' | 'all' | 'answer';
}

export function blurState(card: Card, active: boolean, revealed: boolean): BlurState {
  switch (card.blur) {
    case 'always':
      return { title: true, body: 'all' };
    case 'focus':
    case 'focus_h1':
      return active ? { title: false, body: 'none' } : { title: true, body: 'all' };
    case 'leitner':
      return { title: false, body: active && revealed ? 'none' : 'answer' };
    default:
      return { title: false, body: 'none' };
  }
}

/** A leitner card's question (its first paragraph) and answer (the rest). */
export function questionAndAnswer(text: string): { question: string; answer: string } {
  const trimmed = text.replace(/^\s*\n/, '');
  const split = trimmed.search(/\n\s*\n/);
  if (split < 0) return { question: trimmed, answer: '' };
  return { question: trimmed.slice(0, split), answer: trimmed.slice(split).replace(/^\s*\n/, '') };
}
