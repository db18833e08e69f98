// What a play window or the play surface shows: the play document and its surroundings.
import type { PlayDocument } from '../../story/playDocument';

export interface PlayLanguages {
  selected: string | null;
  source: string | null;
  targets: string[];
}

export interface PlayPayload {
  document: PlayDocument;
  documentPath: string | null;
  boardName: string;
  theme: string;
  appVersion: string;
  commentsEditable: boolean;
  uiScale: number;
  languages: PlayLanguages;
  /** Bumped when play is asked to start over at a chosen card. */
  restart?: number;
}

export function isPlayPayload(value: unknown): value is PlayPayload {
  if (!value || typeof value !== 'object') return false;
  const p = value as Partial<PlayPayload>;
  return !!p.document && typeof p.document === 'object' && Array.isArray((p.document as PlayDocument).nodes) && typeof p.boardName === 'string';
}
