// Outside text made into boards, columns and cards: Markdown by its headings and blocks,
// plain text by its paragraphs, and a Word outline by its numbered sections.
import type { Heading, RootContent } from 'mdast';
import { createDefaultBoardSettings, newRuntimeId, type Board, type Card, type Column } from '../document';
import { blockMarkdown, inlineMarkdown, parseImportMarkdown, plainText } from './markdownWriteBack';

export const IMPORTED_NAME = 'Imported';
export const UNTITLED_NAME = 'Untitled';
export const ARCHIVE_NAME = 'Archive';

export function importedCard(text: string): Card {
  return { id: newRuntimeId(), text: text.replace(/\s+$/, ''), important: 0, dueDate: null, tags: [], kind: 'card', groupId: null };
}

export function importedColumn(name: string, items: Card[] = []): Column {
  return { id: newRuntimeId(), name, isArchive: false, items, tint: null };
}

function importedBoard(name: string, columns: Column[] = []): Board {
  return { id: newRuntimeId(), name, settings: createDefaultBoardSettings(), columns };
}

const collapse = (text: string) => text.replace(/\s+/g, ' ').trim();

/** The last path component without its extension, or "Imported". */
export function boardNameFromFile(fileName: string): string {
  const last = fileName.split(/[\\/]/).pop() ?? '';
  const dot = last.lastIndexOf('.');
  const name = (dot > 0 ? last.slice(0, dot) : last).trim();
  return name || IMPORTED_NAME;
}

class BoardBuilder {
  readonly boards: Board[] = [];
  private board: Board | null = null;
  private column: Column | null = null;

  constructor(private readonly fileName: string) {}

  startBoard(name: string) {
    this.board = importedBoard(name);
    this.boards.push(this.board);
    this.column = null;
  }

  startColumn(name: string) {
    if (!this.board) this.startBoard(boardNameFromFile(this.fileName));
    this.column = importedColumn(name);
    this.board!.columns.push(this.column);
  }

  addCard(text: string) {
    const trimmed = text.trim();
    if (trimmed === '') return;
    if (!this.column) this.startColumn(IMPORTED_NAME);
    this.column!.items.push(importedCard(trimmed));
  }

  finish(): Board[] {
    for (const board of this.boards) if (board.columns.length === 0) board.columns.push(importedColumn(IMPORTED_NAME));
    return this.boards;
  }
}

export function importMarkdownBoards(text: string, fileName: string): Board[] {
  const builder = new BoardBuilder(fileName);
  for (const node of parseImportMarkdown(text).children as RootContent[]) {
    if (node.type === 'heading') {
      const heading = node as Heading;
      if (heading.depth === 1) builder.startBoard(plainText(heading).trim());
      else if (heading.depth === 2) builder.startColumn(collapse(inlineMarkdown(heading.children)));
      else builder.addCard(collapse(inlineMarkdown(heading.children)));
    } else if (node.type === 'list') {
      for (const item of node.children) builder.addCard(item.children.map(blockMarkdown).join('\n\n'));
    } else {
      builder.addCard(blockMarkdown(node));
    }
  }
  return builder.finish();
}

export function importPlainTextBoards(text: string, fileName: string): Board[] {
  const pieces = text
    .split(/\n\s*\n+/)
    .map((piece) => piece.trim())
    .filter((piece) => piece !== '');
  if (pieces.length === 0) return [];
  return [importedBoard(boardNameFromFile(fileName), [importedColumn(IMPORTED_NAME, pieces.map(importedCard))])];
}

// The Word reader escapes what would read as Markdown at a line start ("2\.1 Method").
const unescape = (text: string) => text.replace(/\\([!-/:-@[-`{-~])/g, '$1');
const SECTION = /^\d+(?:\.\d+)+\.?\s+(\S.*)$/;
const LIST_LINE = /^(?:[-+*•‣◦]|\d+[.)])\s+(\S.*)$/;

/** Boards from a Word file's numbered sections ("1.2 Findings"), or null when it has none. */
export function importDocxOutline(text: string, fileName: string): Board[] | null {
  const columns: Column[] = [];
  const preamble: string[] = [];
  let buffer: string[] = [];
  let sections = 0;
  let lastCard: Card | null = null;
  let column: Column | null = null;

  const flush = () => {
    const paragraph = buffer.join('\n').trim();
    buffer = [];
    if (paragraph === '') return;
    if (sections === 0) {
      preamble.push(paragraph);
      return;
    }
    if (!column) {
      column = importedColumn(IMPORTED_NAME);
      columns.push(column);
    }
    column.items.push(importedCard(paragraph));
  };

  for (const raw of text.split('\n')) {
    const line = raw.trim();
    if (line === '') {
      flush();
      continue;
    }
    const plain = unescape(line);
    const section = SECTION.exec(plain);
    if (section) {
      flush();
      column = importedColumn(collapse(plain));
      columns.push(column);
      sections += 1;
      lastCard = null;
      continue;
    }
    const item = LIST_LINE.exec(plain);
    if (item) {
      flush();
      if (sections === 0) {
        // Before the first section an item is one more paragraph of the preamble.
        preamble.push(LIST_LINE.exec(line)?.[1] ?? item[1]!);
        continue;
      }
      if (!column) {
        column = importedColumn(IMPORTED_NAME);
        columns.push(column);
      }
      lastCard = importedCard(LIST_LINE.exec(line)?.[1] ?? item[1]!);
      column.items.push(lastCard);
      continue;
    }
    if (/^\s/.test(raw) && lastCard && buffer.length === 0 && column) {
      lastCard.text += `\n${line}`;
      continue;
    }
    lastCard = null;
    buffer.push(line);
  }
  flush();
  if (sections === 0) return null;

  const [first, ...rest] = preamble;
  const name = first !== undefined ? collapse(plainText(parseImportMarkdown(first.replace(/^#+\s*/, '')))) : '';
  const board = importedBoard(name || boardNameFromFile(fileName), columns);
  if (rest.length > 0) board.columns.unshift(importedColumn(IMPORTED_NAME, rest.map(importedCard)));
  return [board];
}

function freeArchiveName(taken: Set<string>): string {
  const base = `${ARCHIVE_NAME} (Imported)`;
  if (!taken.has(base.toLowerCase())) return base;
  for (let n = 2; ; n += 1) {
    const candidate = `${base} ${n}`;
    if (!taken.has(candidate.toLowerCase())) return candidate;
  }
}

/** Plain column names, no imported archive, a fresh empty archive and default settings. */
export function normalizeImportedBoards(boards: Board[]): Board[] {
  return boards.map((board) => {
    const named = board.columns.map((column) => ({
      ...column,
      isArchive: false,
      name: collapse(plainText(parseImportMarkdown(column.name))) || UNTITLED_NAME,
    }));
    const taken = new Set(named.map((column) => column.name.toLowerCase()));
    const columns = named.map((column) => {
      if (column.name.toLowerCase() !== ARCHIVE_NAME.toLowerCase()) return column;
      const name = freeArchiveName(taken);
      taken.add(name.toLowerCase());
      return { ...column, name };
    });
    columns.push(importedColumn(ARCHIVE_NAME));
    return {
      ...board,
      columns,
      settings: { ...createDefaultBoardSettings(), archiveColumnName: ARCHIVE_NAME, doneColumnName: null, refColumnName: null },
    };
  });
}
