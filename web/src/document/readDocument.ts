// parseBoardDocument: a document file's text into a `BoardDocument`. It never fails: front
// matter it cannot read gives the defaults, lines it cannot place are left out and reported.
import { normalizeBoardSettings } from './boardSettings';
import { readBody, type RawCard } from './bodyReader';
import { metadataToCardFields, readCardMetadata } from './cardText';
import { dropOverridesBeyond } from './columnWidth';
import { parseColumnHeading } from './columnHeading';
import { assignColumnRoles, normalizeColumnGroups } from './columnRoles';
import { documentTextForReading, frontMatterFromBlock, ignoredFrontMatterKeys, splitFrontMatter } from './frontMatter';
import { newRuntimeId } from './ids';
import { keptFrontMatterOf, type KeptFrontMatter } from './keptFrontMatter';
import type { Board, BoardDocument, Card, Column } from './model';
import { commentNamespace } from './playModeSettings';
import { ownValue } from './values';

/** A line of the file that a write of the parsed model would not contain. */
export interface UnreadLine {
  /** One-based line number in the file. */
  line: number;
  text: string;
}

export interface DocumentReadResult {
  document: BoardDocument;
  /**
   * Non-blank lines the reader keeps nothing of: the lines of a front-matter block that does
   * not parse, and text outside boards, columns and cards.
   */
  unreadLines: UnreadLine[];
  /** The YAML of a front-matter block that does not parse (settings took their defaults). */
  unparsedFrontMatter: string | null;
  /** Front-matter keys that are not settings and are therefore not written back. */
  ignoredFrontMatterKeys: string[];
  /**
   * A block at the start that gave no settings (unparsed, refused or never closed): the writer
   * writes it back as it stands in place of its own front matter. Its lines are among
   * `unreadLines`, though a write that keeps the block does not lose them.
   */
  keptFrontMatter: KeptFrontMatter | null;
}

interface CardOptions {
  dateFormat: string;
  namespace: string;
}

function makeCard(source: string, options: CardOptions, kind: 'card' | 'group', groupId: string | null): Card {
  const fields = metadataToCardFields(readCardMetadata(source, options));
  const card: Card = { id: newRuntimeId(), ...fields, kind, groupId };
  if (kind !== 'group') delete card.collapsed;
  return card;
}

function readCards(raw: RawCard, options: CardOptions): Card[] {
  if (!raw.group) return [makeCard(raw.source, options, 'card', null)];
  const group = makeCard(raw.source, options, 'group', null);
  return [group, ...raw.members.map((member) => makeCard(member, options, 'card', group.id))];
}

/** The non-blank lines of an unreadable front-matter block, its fences included. */
function unreadBlockLines(blockText: string): UnreadLine[] {
  return blockText
    .split('\n')
    .map((line, index) => ({ line: index + 1, text: line }))
    .filter((entry) => entry.text.trim() !== '');
}

/** The document and what of the file it does not hold, so a caller can protect that text. */
export function readBoardDocument(text: string): DocumentReadResult {
  const normalized = documentTextForReading(text);
  const block = splitFrontMatter(normalized);
  const front = frontMatterFromBlock(block);
  const options: CardOptions = {
    dateFormat: front.settings.dateTimeFormat,
    namespace: commentNamespace(front.settings.playMode),
  };
  const entries = block.data.boards;
  const body = readBody(front.body);

  const boards: Board[] = body.boards.map((rawBoard) => {
    // Each board gets its own settings record, even when two boards share a name.
    const settings = normalizeBoardSettings(ownValue(entries, rawBoard.name));
    const columns: Column[] = rawBoard.columns.map((rawColumn) => {
      const heading = parseColumnHeading(rawColumn.heading);
      const column: Column = {
        id: newRuntimeId(),
        name: heading.name,
        isArchive: false,
        items: rawColumn.cards.flatMap((card) => readCards(card, options)),
        tint: heading.tint,
      };
      if (heading.countView !== undefined) column.countView = heading.countView;
      if (heading.play !== undefined) column.play = heading.play;
      normalizeColumnGroups(column.items);
      return column;
    });
    settings.columnWidth = dropOverridesBeyond(settings.columnWidth, columns.length);
    const board: Board = { id: newRuntimeId(), name: rawBoard.name, settings, columns };
    assignColumnRoles(board);
    return board;
  });

  return {
    document: {
      boards,
      settings: front.settings,
      fileOpen: front.fileOpen,
      hasWelcomeScreenSettings: front.hasWelcomeScreenSettings,
    },
    unreadLines: [
      ...(block.unparsed ? unreadBlockLines(normalized.slice(0, normalized.length - block.body.length)) : []),
      ...body.unplaced.map((u) => ({ line: block.bodyLineOffset + u.index + 1, text: u.text })),
    ],
    unparsedFrontMatter: front.unparsedFrontMatter,
    ignoredFrontMatterKeys: ignoredFrontMatterKeys(block),
    keptFrontMatter: keptFrontMatterOf(text.startsWith('\uFEFF') ? text.slice(1) : text, normalized, block),
  };
}

export function parseBoardDocument(text: string): BoardDocument {
  return readBoardDocument(text).document;
}
