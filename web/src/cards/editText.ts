// The text a card editor shows: the card text followed by its metadata as tokens, and the way
// back from that text to the card's fields.
import { findCardComments, formatDueDate, parseCardText, type BlurMode, type Card, type CardFields, type CardSyntax } from '../document';
import type { CardPatch } from '../editing';

export interface EditTextOptions {
  dateFormat: string;
  namespace: string;
}

const blurTokens: Record<BlurMode, string> = {
  always: '::blur',
  focus: '::blur_focus',
  focus_h1: '::blur_focus_h1',
  leitner: '::blur_leitner',
};

const syntaxTokens: Record<CardSyntax, string> = { markdown: '::md', fountain: '::fnt', raw: '::raw' };

/** A JSON string that no typographic quote can close early. */
function quoteComment(text: string): string {
  return JSON.stringify(text).replace(/[“”„«»]/g, (ch) => `\\u${ch.charCodeAt(0).toString(16).padStart(4, '0')}`);
}

const simpleTag = /^[\p{L}\p{N}_-]+(?:\/[\p{L}\p{N}_-]+)*$/u;

function tagToken(tag: string): string {
  return simpleTag.test(tag) ? `#${tag}` : `::#${tag}`;
}

function dueToken(dueDate: string, dateFormat: string): string {
  const shown = formatDueDate(dueDate, dateFormat);
  // A token ends at white space: a pattern with blanks would cut the date in two.
  return /\s/.test(shown) ? `::${dueDate}` : `::${shown}`;
}

export function editTokens(card: CardFields, options: EditTextOptions): string[] {
  const ns = options.namespace;
  const tokens: string[] = [];
  if (card.kind === 'group') tokens.push('::group');
  if (card.kind === 'group' && card.collapsed) tokens.push('::collapsed');
  if (card.contentCollapsed) tokens.push('::collapse');
  if (card.countView !== undefined) tokens.push(card.countView ? '::count_view' : '::no_count_view');
  if (card.play !== undefined) tokens.push(card.play ? '::play' : '::no_play');
  if (card.comment && card.comment.trim() !== '') tokens.push(`::${ns}/comment/${quoteComment(card.comment)}`);
  if (card.lineComments) {
    const lines = Object.keys(card.lineComments).filter((k) => /^\d+$/.test(k)).map(Number).sort((a, b) => a - b);
    for (const line of lines) {
      const text = card.lineComments[line];
      if (text && text.trim() !== '') tokens.push(`::${ns}/comment/line/${line + 1}/${quoteComment(text)}`);
    }
  }
  const importance = Math.max(0, Math.min(3, Math.floor(card.important || 0)));
  if (importance > 0) tokens.push('!'.repeat(importance));
  if (card.dueDate) tokens.push(dueToken(card.dueDate, options.dateFormat));
  if (card.tint) tokens.push(`::${card.tint}`);
  if (card.blur) tokens.push(blurTokens[card.blur]);
  if (card.syntax) tokens.push(syntaxTokens[card.syntax]);
  for (const tag of card.tags) tokens.push(tagToken(tag));
  return tokens;
}

function hasUnclosedBlockComment(text: string): boolean {
  return findCardComments(text).some((c) => c.kind === 'block' && !c.closed);
}

/** The card as its editor shows it. */
export function cardEditText(card: CardFields, options: EditTextOptions): string {
  const tokens = editTokens(card, options).join(' ');
  if (tokens === '') return card.text;
  if (card.text === '') return tokens;
  // An unclosed block comment would swallow tokens written after it.
  if (hasUnclosedBlockComment(card.text)) return `${tokens}\n${card.text}`;
  return `${card.text}${card.metadataGap ? '\n\n' : '\n'}${tokens}`;
}

export function parseEditText(text: string, options: EditTextOptions): CardFields {
  return parseCardText(text, options.dateFormat, options.namespace);
}

/**
 * The edit of a card from its edit text: every field the text can carry is set or cleared. The
 * link id is not part of the edit text, so the card keeps its own unless the text names one.
 */
export function patchFromEditText(text: string, options: EditTextOptions): CardPatch {
  const fields = parseEditText(text.trim(), options);
  return patchFromFields(fields);
}

export function patchFromFields(fields: CardFields): CardPatch {
  const patch: CardPatch = {
    text: fields.text,
    important: fields.important,
    dueDate: fields.dueDate,
    tags: fields.tags,
    kind: fields.kind,
    metadataGap: fields.metadataGap,
    collapsed: fields.collapsed,
    contentCollapsed: fields.contentCollapsed,
    tint: fields.tint,
    blur: fields.blur,
    syntax: fields.syntax,
    countView: fields.countView,
    play: fields.play,
    comment: fields.comment,
    lineComments: fields.lineComments,
  };
  if (fields.linkId !== undefined) patch.linkId = fields.linkId;
  return patch;
}

export function cardFields(card: Card): CardFields {
  const { id: _id, ...fields } = card;
  return fields;
}
