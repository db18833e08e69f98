// Moving a heading section or story group between two Markdown cards, or within one.
import { readCardMetadata, resolveCardSyntax, type Board, type Card, type DocumentSettings } from '../document';
import { rewriteForBoardChange } from '../card-content/referenceRewrites';
import type { OutlineEntry, OutlineMoveRequest, OutlineRefusal } from './actions';
import type { OutlinePlan } from './outlineMove';
import { definitions, mentionsSection, retargetSectionLinks, usedLabels } from './sectionLinks';
import { findSection, headingSlug, scanSections, structureSignature, type CardSection } from './sections';

interface Line {
  text: string;
  comment?: string;
}

interface Located {
  boardIndex: number;
  columnIndex: number;
  itemIndex: number;
  card: Card;
}

class Refusal {
  constructor(readonly reason: OutlineRefusal) {}
}

function locate(boards: readonly Board[], entry: OutlineEntry): Located | null {
  const boardIndex = boards.findIndex((b) => b.id === entry.boardId);
  const board = boards[boardIndex];
  if (!board || !entry.itemId) return null;
  for (let c = 0; c < board.columns.length; c++) {
    if (entry.columnId && board.columns[c]!.id !== entry.columnId) continue;
    const i = board.columns[c]!.items.findIndex((card) => card.id === entry.itemId);
    if (i !== -1) return { boardIndex, columnIndex: c, itemIndex: i, card: board.columns[c]!.items[i]! };
  }
  return null;
}

function toLines(card: Card): Line[] {
  const lines: Line[] = card.text.split('\n').map((text) => ({ text }));
  for (const [key, comment] of Object.entries(card.lineComments ?? {})) {
    const line = lines[Number(key)];
    if (line) line.comment = comment;
  }
  return lines;
}

const blank = (line: Line | undefined) => line !== undefined && line.text.trim() === '';

/** Leaves exactly one empty line at `at` between content on both sides, none at the ends. */
function joinAt(lines: Line[], at: number): void {
  let start = at;
  while (start > 0 && blank(lines[start - 1])) start--;
  let end = at;
  while (end < lines.length && blank(lines[end])) end++;
  // A comment on an empty line that the join removes has nowhere left to go.
  if (lines.slice(start, end).some((l) => l.comment !== undefined)) throw new Refusal('comments');
  const separator = start > 0 && end < lines.length ? [{ text: '' }] : [];
  lines.splice(start, end - start, ...separator);
}

function fromLines(card: Card, lines: Line[]): Card {
  while (lines.length > 0 && blank(lines[lines.length - 1]) && lines[lines.length - 1]!.comment === undefined) lines.pop();
  const text = lines.map((l) => l.text).join('\n');
  const real: Record<number, string> = {};
  lines.forEach((line, i) => {
    if (line.comment !== undefined) real[i] = line.comment;
  });
  // Comments that name no line of the text are kept where they were, unless a line now takes their place.
  for (const [key, comment] of Object.entries(card.lineComments ?? {})) {
    const index = Number(key);
    if (index < card.text.split('\n').length) continue;
    if (real[index] !== undefined) throw new Refusal('comments');
    real[index] = comment;
  }
  const next: Card = { ...card, text };
  if (Object.keys(real).length > 0) next.lineComments = real;
  else delete next.lineComments;
  return next;
}

/** Where the moved lines go in the target's lines (after the source lines were cut, if the same card). */
function insertionLine(target: CardSection | null, placement: OutlineMoveRequest['placement'], lineCount: number): number {
  if (!target) return lineCount;
  if (placement === 'before') return target.startLine;
  if (placement === 'inside') return target.closeLine!;
  return target.endLine;
}

function withDefinitions(moved: Line[], source: Line[], target: Line[], cutFrom: number, cutTo: number): Line[] {
  const inSection = (i: number) => i >= cutFrom && i < cutTo;
  const sourceDefs = definitions(source.map((l) => l.text), inSection);
  const movedDefs = definitions(moved.map((l) => l.text));
  const targetDefs = definitions(target.map((l) => l.text));
  const known = new Set([...sourceDefs.keys(), ...movedDefs.keys()]);
  const added: Line[] = [];
  for (const label of usedLabels(moved.map((l) => l.text).join('\n'), known)) {
    const def = movedDefs.get(label) ?? sourceDefs.get(label);
    if (!def) continue;
    const existing = targetDefs.get(label);
    if (existing) {
      if (existing.line.trim() !== def.line.trim()) throw new Refusal('references');
      continue;
    }
    if (!movedDefs.has(label)) added.push({ text: def.line });
  }
  return added;
}

/** Definitions inside the moved moved that the text left behind still uses stay there too. */
function definitionsLeftBehind(moved: Line[], source: Line[], cutFrom: number, cutTo: number): Line[] {
  const movedDefs = definitions(moved.map((l) => l.text));
  if (movedDefs.size === 0) return [];
  const rest = source.filter((_, i) => i < cutFrom || i >= cutTo).map((l) => l.text);
  const restDefs = definitions(rest);
  const used = usedLabels(rest.join('\n'), new Set(movedDefs.keys()));
  return [...used].filter((label) => movedDefs.has(label) && !restDefs.has(label)).map((label) => ({ text: movedDefs.get(label)!.line }));
}

/** The section that was `target` before lines [cutFrom, cutTo) were cut, found in the lines left. */
function sameSectionAfterCut(
  before: readonly CardSection[],
  target: CardSection,
  cutFrom: number,
  cutTo: number,
  lines: readonly Line[],
): CardSection | null {
  const outside = (s: CardSection) => s.startLine < cutFrom || s.startLine >= cutTo;
  const alike = (s: CardSection) => s.kind === target.kind && s.raw === target.raw;
  const ordinal = before.filter((s) => alike(s) && outside(s) && s.startLine < target.startLine).length;
  return scanSections(lines.map((l) => l.text).join('\n')).filter(alike)[ordinal] ?? null;
}

export function planSectionMove(boards: Board[], settings: DocumentSettings, request: OutlineMoveRequest): OutlinePlan {
  try {
    return plan(boards, settings, request);
  } catch (error) {
    if (error instanceof Refusal) return { ok: false, reason: error.reason };
    throw error;
  }
}

function plan(boards: Board[], settings: DocumentSettings, request: OutlineMoveRequest): OutlinePlan {
  const { sources, target, placement } = request;
  if (sources.length !== 1) return { ok: false, reason: 'invalid' };
  const sourceEntry = sources[0]!;
  const intoCard = target.kind === 'card' || target.kind === 'group';
  if (intoCard ? placement !== 'inside' : target.kind === 'heading' ? placement === 'inside' : target.kind !== 'storyGroup') {
    return { ok: false, reason: 'invalid' };
  }
  const from = locate(boards, sourceEntry);
  const to = locate(boards, target);
  if (!from || !to) return { ok: false, reason: 'changed' };
  for (const at of [from, to]) {
    const board = boards[at.boardIndex]!;
    const syntax = resolveCardSyntax(at.card, board.columns[at.columnIndex]!, board, settings);
    if (at.card.kind !== 'card' || syntax !== 'markdown') return { ok: false, reason: 'syntax' };
  }
  const sourceSection = findSection(scanSections(from.card.text), sourceEntry);
  const targetSection = intoCard ? null : findSection(scanSections(to.card.text), target);
  if (!sourceSection || (!intoCard && !targetSection)) return { ok: false, reason: 'changed' };
  const sameCard = from.card.id === to.card.id;
  if (sameCard && targetSection && targetSection.startLine >= sourceSection.startLine && targetSection.startLine < sourceSection.endLine) {
    return { ok: false, reason: 'invalid' };
  }

  const sourceLines = toLines(from.card);
  const cutFrom = sourceSection.startLine;
  const cutTo = sourceSection.endLine;
  const moved = sourceLines.slice(cutFrom, cutTo);
  while (blank(moved[moved.length - 1]) && moved[moved.length - 1]!.comment === undefined) moved.pop();
  if (blank(moved[moved.length - 1])) throw new Refusal('comments');
  const fromBoard = boards[from.boardIndex]!;
  const toBoard = boards[to.boardIndex]!;
  for (const line of moved) line.text = rewriteForBoardChange(line.text, fromBoard.name, toBoard.name).text;

  const targetLines = sameCard ? sourceLines : toLines(to.card);
  const carried = sameCard ? [] : withDefinitions(moved, sourceLines, targetLines, cutFrom, cutTo);
  const keptBack = sameCard ? [] : definitionsLeftBehind(moved, sourceLines, cutFrom, cutTo);
  sourceLines.splice(cutFrom, cutTo - cutFrom);
  joinAt(sourceLines, cutFrom);
  if (keptBack.length > 0) {
    sourceLines.push(...keptBack);
    joinAt(sourceLines, sourceLines.length - keptBack.length);
  }
  let at = insertionLine(targetSection, placement, targetLines.length);
  if (sameCard && targetSection) {
    // The cut and its join moved lines: find the target again among what is left.
    const fresh = sameSectionAfterCut(scanSections(from.card.text), targetSection, cutFrom, cutTo, sourceLines);
    if (!fresh) return { ok: false, reason: 'changed' };
    at = insertionLine(fresh, placement, sourceLines.length);
  }
  targetLines.splice(at, 0, ...moved);
  joinAt(targetLines, at + moved.length);
  joinAt(targetLines, at);
  if (carried.length > 0) {
    targetLines.push(...carried);
    joinAt(targetLines, targetLines.length - carried.length);
  }

  const nextSource = fromLines(from.card, sourceLines);
  const nextTarget = sameCard ? fromLines(from.card, targetLines) : fromLines(to.card, targetLines);
  const before = sameCard ? structureSignature(from.card.text) : [...structureSignature(from.card.text), ...structureSignature(to.card.text)];
  const after = sameCard ? structureSignature(nextTarget.text) : [...structureSignature(nextSource.text), ...structureSignature(nextTarget.text)];
  if (before.sort().join('\n') !== after.sort().join('\n')) return { ok: false, reason: 'structure' };
  const options = { dateFormat: settings.dateTimeFormat, namespace: settings.playMode.namespace };
  for (const [was, now] of sameCard ? [[from.card, nextTarget]] : [[from.card, nextSource], [to.card, nextTarget]]) {
    if (readCardMetadata(now!.text, options).matched && !readCardMetadata(was!.text, options).matched) {
      return { ok: false, reason: 'metadata' };
    }
  }

  let result = replaceCard(boards, from, sameCard ? nextTarget : nextSource);
  if (!sameCard) result = replaceCard(result, to, nextTarget);
  if (!sameCard && sourceSection.kind === 'heading' && from.card.linkId) {
    const linked = relinkSection(result, from, to, sourceSection);
    if (!linked) return { ok: false, reason: 'references' };
    result = linked;
  }
  return { ok: true, boards: result, focus: { boardIndex: to.boardIndex, columnIndex: to.columnIndex, itemIndex: to.itemIndex } };
}

function replaceCard(boards: Board[], at: Located, card: Card): Board[] {
  return boards.map((board, b) =>
    b !== at.boardIndex
      ? board
      : {
          ...board,
          columns: board.columns.map((column, c) =>
            c !== at.columnIndex ? column : { ...column, items: column.items.map((item, i) => (i === at.itemIndex ? card : item)) },
          ),
        },
  );
}

/** Links to the section by its old card follow it to the new card; null when that is ambiguous. */
function relinkSection(boards: Board[], from: Located, to: Located, section: CardSection): Board[] | null {
  const slug = headingSlug(section.title);
  const fromId = from.card.linkId!;
  if (slug === '' || !mentionsSection(boards, fromId, slug)) return boards;
  const sourceNow = boards[from.boardIndex]!.columns[from.columnIndex]!.items[from.itemIndex]!;
  const targetNow = boards[to.boardIndex]!.columns[to.columnIndex]!.items[to.itemIndex]!;
  const slugCount = (card: Card) => scanSections(card.text).filter((s) => s.kind === 'heading' && headingSlug(s.title) === slug).length;
  if (slugCount(sourceNow) > 0 || slugCount(targetNow) !== 1) return null;
  const toId = targetNow.linkId ?? `mk-${targetNow.id}`;
  return mapCards(boards, (card, b, c, i) => {
    const moved = retargetSectionLinks(card, fromId, toId, slug);
    const isTarget = b === to.boardIndex && c === to.columnIndex && i === to.itemIndex;
    return isTarget && !moved.linkId ? { ...moved, linkId: toId } : moved;
  });
}

/** Maps every card; boards and columns with no changed card stay the same objects. */
function mapCards(boards: Board[], change: (card: Card, b: number, c: number, i: number) => Card): Board[] {
  return boards.map((board, b) => {
    let boardChanged = false;
    const columns = board.columns.map((column, c) => {
      let changed = false;
      const items = column.items.map((card, i) => {
        const next = change(card, b, c, i);
        if (next !== card) changed = true;
        return next;
      });
      if (!changed) return column;
      boardChanged = true;
      return { ...column, items };
    });
    return boardChanged ? { ...board, columns } : board;
  });
}
