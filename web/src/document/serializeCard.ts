// serializeCard: one card as the block of lines the reader turns back into the same card.
import { findCardComments } from './cardComments';
import { readCardMetadata, metadataToCardFields } from './cardText';
import { fencedLines } from './codeFences';
import { startsCardAt } from './indentation';
import type { BlurMode, Card, CardFields, CardSyntax } from './model';
import { DEFAULT_PLAY_NAMESPACE, isValidPlayNamespace } from './playModeSettings';
import { isTintName } from './tints';

export type CardIndent = '' | '    ';

const blurTokens: Record<BlurMode, string> = {
  always: '::blur',
  focus: '::blur_focus',
  focus_h1: '::blur_focus_h1',
  leitner: '::blur_leitner',
};

const syntaxTokens: Record<CardSyntax, string> = {
  fountain: '::fnt',
  markdown: '::md',
  raw: '::raw',
};

/** A JSON string that no quote character can close early inside a token. */
function quoteComment(text: string): string {
  return JSON.stringify(text).replace(/[“”„«»]/g, (ch) => `\\u${ch.charCodeAt(0).toString(16).padStart(4, '0')}`);
}

function cleanComment(text: string | undefined): string | null {
  if (typeof text !== 'string') return null;
  const cut = text.replace(/\r\n?/g, '\n').trimEnd();
  return cut === '' ? null : cut;
}

function importanceLevel(card: Card): number {
  return Math.min(3, Math.max(0, Math.floor(card.important || 0)));
}

function metadataTokens(card: Card, namespace: string): string[] {
  const tokens: string[] = [];
  const importance = importanceLevel(card);
  if (importance > 0) tokens.push('::' + '!'.repeat(importance));
  if (card.dueDate) tokens.push('::' + card.dueDate);
  if (isTintName(card.tint)) tokens.push('::' + card.tint);
  if (card.blur && Object.prototype.hasOwnProperty.call(blurTokens, card.blur)) tokens.push(blurTokens[card.blur]);
  if (card.contentCollapsed) tokens.push('::collapse');
  if (card.countView !== undefined) tokens.push(card.countView ? '::count_view' : '::no_count_view');
  if (card.play !== undefined) tokens.push(card.play ? '::play' : '::no_play');
  const comment = cleanComment(card.comment);
  if (comment !== null) tokens.push(`::${namespace}/comment/${quoteComment(comment)}`);
  if (card.lineComments) {
    const lines = Object.keys(card.lineComments)
      .filter((key) => /^\d+$/.test(key))
      .map(Number)
      .sort((a, b) => a - b);
    for (const line of lines) {
      const text = cleanComment(card.lineComments[line]);
      if (text !== null) tokens.push(`::${namespace}/comment/line/${line + 1}/${quoteComment(text)}`);
    }
  }
  if (card.syntax && Object.prototype.hasOwnProperty.call(syntaxTokens, card.syntax)) {
    tokens.push(syntaxTokens[card.syntax]);
  }
  if (card.linkId) tokens.push('::id:' + card.linkId);
  for (const tag of card.tags) tokens.push('::#' + tag);
  return tokens;
}

/** The card's source lines as the reader will see them (without indentation and bullet). */
type SourceLines = string[];

function normalForm(
  text: string[],
  groupTokens: string[],
  tokens: string[],
  gap: boolean,
  guard: boolean,
): SourceLines {
  const first = text[0] ?? '';
  let head = first;
  if (groupTokens.length > 0) head += (first === '' ? '' : ' ') + groupTokens.join(' ');
  const source = [head, ...text.slice(1)];
  const blankSingle = text.length === 1 && first.trim() === '';
  if (tokens.length > 0 && blankSingle) {
    source[0] = [head, ...tokens].filter((part) => part !== '').join(' ');
  } else if (tokens.length > 0) {
    if (gap) source.push('');
    source.push(tokens.join(' '));
  } else if (guard) {
    // A lone `::#` adds nothing but stops the reader from taking the text's own last words
    // (a `#word`, a `!`, a date) as metadata.
    source.push('::#');
  }
  return source;
}

function tokensFirstForm(text: string[], groupTokens: string[], tokens: string[], guard: boolean): SourceLines {
  const source = [[...groupTokens, ...tokens].join(' '), ...text];
  if (guard) source.push('::#');
  return source;
}

function sameFields(read: CardFields, card: Card, headsGroup: boolean): boolean {
  const same = (a: unknown, b: unknown) => JSON.stringify(a ?? null) === JSON.stringify(b ?? null);
  return (
    read.text === card.text.replace(/\r\n?/g, '\n').trimEnd() &&
    read.important === importanceLevel(card) &&
    same(read.dueDate, card.dueDate) &&
    same(read.tags, card.tags) &&
    same(read.tint, card.tint) &&
    same(read.blur, card.blur) &&
    same(read.syntax, card.syntax) &&
    same(read.linkId, card.linkId) &&
    same(read.countView, card.countView) &&
    same(read.play, card.play) &&
    (read.kind === 'group') === headsGroup
  );
}

const fenceOpener = /^[ \t]*(?:`{3,}|~{3,})/;

/**
 * Whether a line after the text would still be inside a fenced block: a token line there
 * would be read as code, so the tokens go first instead.
 */
function endsInsideFence(text: string[]): boolean {
  return fencedLines([...text, '::'])[text.length] === true;
}

/** Text whose last or first words could be taken for older trailing metadata forms. */
const trailingFormHazard = /(?:^|\s)(?:#[\p{L}\p{N}_-]|!{1,3}\s*$|\d{4}-\d\d-\d\d)/mu;

/**
 * The card's block of lines, without a final line end. `indent` is empty for a card of the
 * column and four blanks for a member of a group; `headsGroup` writes the group tokens.
 */
export function serializeCard(
  card: Card,
  namespace: string = DEFAULT_PLAY_NAMESPACE,
  indent: CardIndent = '',
  headsGroup: boolean = card.kind === 'group',
  dateFormat?: string,
): string {
  const ns = isValidPlayNamespace(namespace) ? namespace : DEFAULT_PLAY_NAMESPACE;
  const body = card.text.replace(/\r\n?/g, '\n').trimEnd();
  const text = body.split('\n');
  const groupTokens = headsGroup ? ['::group', ...(card.collapsed ? ['::collapsed'] : [])] : [];
  const tokens = metadataTokens(card, ns);
  const comments = body.includes('/') ? findCardComments(body) : [];
  const tokensFirst =
    groupTokens.length + tokens.length > 0 &&
    (comments.some((c) => c.kind === 'block' && !c.closed) ||
      endsInsideFence(text) ||
      (groupTokens.length > 0 &&
        (comments.some((c) => c.line === 1) ||
          fenceOpener.test(text[0]!) ||
          /\s$/.test(text[0]!) ||
          (text[0] === '' && text.length > 1))));

  const build = (guard: boolean) =>
    tokensFirst
      ? tokensFirstForm(text, groupTokens, tokens, guard)
      : normalForm(text, groupTokens, tokens, card.metadataGap === true, guard);

  let lines = build(false);
  if (trailingFormHazard.test(body)) {
    const readsBack = (candidate: SourceLines) =>
      sameFields(
        metadataToCardFields(readCardMetadata(candidate.join('\n'), { dateFormat, namespace: ns })),
        card,
        headsGroup,
      );
    if (!readsBack(lines)) {
      const guarded = build(true);
      if (readsBack(guarded)) lines = guarded;
    }
  }
  return layOut(lines, indent, headsGroup);
}

function layOut(source: string[], indent: CardIndent, headsGroup: boolean): string {
  const out: string[] = [`${indent}* ${source[0] ?? ''}`];
  for (const line of source.slice(1)) {
    let written = `${indent}  ${line}`;
    // In a group card a line that would start a member keeps its words as a `-` item instead.
    if (headsGroup && indent === '' && startsCardAt(written, 4)) {
      written = written.replace(/\* /, '- ');
    }
    out.push(written);
  }
  return out.join('\n');
}
