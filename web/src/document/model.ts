// The interface's document model: what a Markdown document file reads into and is written from.
import type { BoardSettings } from './boardSettingsModel';
import type { DocumentSettings } from './documentSettingsModel';
import type { TintName } from './tints';

export type CardKind = 'card' | 'group';
export type BlurMode = 'always' | 'focus' | 'focus_h1' | 'leitner';
export type CardSyntax = 'markdown' | 'fountain' | 'raw';

/** Zero-based line index of the card text to the comment on that line. */
export type LineComments = Record<number, string>;

/** A card ("item" in the code). Ids are runtime only and never written. */
export interface Card {
  id: string;
  /** Markdown with every recognised token removed. */
  text: string;
  /** 0 to 3. */
  important: number;
  /** `YYYY-MM-DD` or `YYYY-MM-DDTHH:mm:ss`. */
  dueDate: string | null;
  tags: string[];
  kind: CardKind;
  /** The id of the group card this card belongs to. */
  groupId: string | null;
  metadataGap?: true;
  /** Group cards only. */
  collapsed?: true;
  contentCollapsed?: true;
  tint?: TintName;
  blur?: BlurMode;
  syntax?: CardSyntax;
  linkId?: string;
  countView?: boolean;
  play?: boolean;
  comment?: string;
  lineComments?: LineComments;
}

/** A card that heads the cards directly below it which carry its id as `groupId`. */
export type CardGroup = Card & { kind: 'group'; groupId: null };

export interface Column {
  id: string;
  name: string;
  isArchive: boolean;
  items: Card[];
  tint: TintName | null;
  countView?: boolean;
  play?: boolean;
}

export interface Board {
  id: string;
  name: string;
  settings: BoardSettings;
  columns: Column[];
}

export interface BoardDocument {
  boards: Board[];
  settings: DocumentSettings;
  fileOpen: boolean;
  hasWelcomeScreenSettings: boolean;
}

/** The tokens read from one card's source text, before it becomes a `Card`. */
export interface CardMetadata {
  text: string;
  /** For every character of `text`, its offset in the card's source text (line ends made LF). */
  offsets: number[];
  important: number;
  dueDate: string | null;
  tags: string[];
  tint: TintName | null;
  blur: BlurMode | null;
  syntax: CardSyntax | null;
  linkId: string | null;
  kind: CardKind;
  collapsed: boolean;
  contentCollapsed: boolean;
  countView: boolean | null;
  play: boolean | null;
  comment: string | null;
  lineComments: LineComments;
  metadataGap: boolean;
  /** Whether any token (or older trailing form) was recognised. */
  matched: boolean;
}

/** A card's fields as read from its text; the id is given by the reader. */
export type CardFields = Omit<Card, 'id'>;

/** A document of bare boards and settings, for work that reads or changes only those. */
export function documentOfBoards(boards: Board[], settings: DocumentSettings): BoardDocument {
  return { boards, settings, fileOpen: false, hasWelcomeScreenSettings: false };
}

export function isGroupCard(card: Card): card is CardGroup {
  return card.kind === 'group';
}
