// The Library's entries, read from the analysed document: backgrounds, characters with their
// expression images, variables and audio by channel, each with the card that declares it.
import type { Board } from '../../document';
import { quoteStoryValue, type PlayDocument } from '../../story';
import { isSupportedAudioFile } from '../commands/libraryCommands';
import { AUDIO_CHANNELS } from './stagingTags';
import { foldForSearch, identifierFromName, searchTerms } from '../story-tools/identifiers';

export type LibrarySection = 'backgrounds' | 'characters' | 'variables' | 'music' | 'sound' | 'voice' | 'other';

export interface LibraryEntry {
  key: string;
  section: LibrarySection;
  name: string;
  detail: string;
  sourceCardId: string;
  /** The declaring tag's start, to find it on its card when it is edited. */
  tagPrefix: string | null;
  readOnly: boolean;
  expressions?: LibraryEntry[];
}

const EMBED = /!\[\[([^\]|]+)(?:\|[^\]]*)?\]\]/g;

export function libraryEntries(doc: PlayDocument | null, search: string, boards: readonly Board[] = []): LibraryEntry[] {
  if (!doc) return [];
  const ns = doc.settings.directiveNamespace;
  const terms = searchTerms(search);
  const matches = (...texts: string[]) => {
    const hay = foldForSearch(texts.join(' '));
    return terms.every((term) => hay.includes(term));
  };
  const out: LibraryEntry[] = [];
  for (const bg of Object.values(doc.assets.backgrounds)) {
    if (!matches(bg.id, bg.file)) continue;
    out.push({ key: `bg:${bg.id}`, section: 'backgrounds', name: bg.id, detail: bg.file, sourceCardId: bg.sourceCardId, tagPrefix: bg.source === 'declared' ? `${ns}/asset/bg/${bg.id}/` : null, readOnly: bg.documentPath !== undefined });
  }
  const characterIds = new Set([...Object.keys(doc.characters), ...Object.keys(doc.assets.sprites)]);
  for (const id of characterIds) {
    const character = doc.characters[id];
    const expressions = Object.values(doc.assets.sprites[id] ?? {})
      .filter((s) => matches(id, character?.displayName ?? '', s.expression, s.file))
      .map((s) => ({
        key: `sprite:${id}:${s.expression}`,
        section: 'characters' as const,
        name: s.expression,
        detail: s.file,
        sourceCardId: s.sourceCardId,
        tagPrefix: s.source === 'declared' ? `${ns}/asset/sprite/${id}/${s.expression}/` : null,
        readOnly: s.documentPath !== undefined,
      }));
    if (!matches(id, character?.displayName ?? '') && expressions.length === 0) continue;
    out.push({
      key: `character:${id}`,
      section: 'characters',
      name: character?.displayName ?? id,
      detail: id,
      sourceCardId: character?.sourceCardId ?? expressions[0]?.sourceCardId ?? '',
      tagPrefix: character ? `${ns}/character/${id}/` : null,
      readOnly: expressions.some((e) => e.readOnly),
      expressions,
    });
  }
  for (const variable of Object.values(doc.variables)) {
    const shown = typeof variable.init === 'string' ? JSON.stringify(variable.init) : String(variable.init);
    if (!matches(variable.name, shown)) continue;
    out.push({ key: `var:${variable.name}`, section: 'variables', name: variable.name, detail: shown, sourceCardId: '', tagPrefix: `${ns}/var/${variable.name}/`, readOnly: false });
  }
  for (const audio of Object.values(doc.assets.audio)) {
    if (!matches(audio.id, audio.file, audio.channel)) continue;
    const section = (AUDIO_CHANNELS as readonly string[]).includes(audio.channel) ? (audio.channel as LibrarySection) : 'other';
    out.push({ key: `audio:${audio.id}`, section, name: audio.id, detail: audio.file, sourceCardId: audio.sourceCardId, tagPrefix: null, readOnly: audio.documentPath !== undefined });
  }
  // Imported audio no cue plays yet.
  const played = new Set(Object.values(doc.assets.audio).map((a) => a.file));
  for (const board of boards) for (const column of board.columns) for (const card of column.items) {
    for (const match of card.text.matchAll(EMBED)) {
      const file = match[1]!.trim();
      if (!isSupportedAudioFile(file) || played.has(file) || !matches(file)) continue;
      played.add(file);
      out.push({ key: `audio:${file}`, section: 'other', name: file, detail: '', sourceCardId: card.id, tagPrefix: null, readOnly: false });
    }
  }
  return out;
}

/** The card declaring a variable: the analysis names it only for assets and characters. */
export function declaringCard(boards: readonly Board[], prefix: string): { cardId: string; tag: string } | null {
  for (const board of boards) for (const column of board.columns) for (const card of column.items) {
    const tag = card.tags.find((t) => t.startsWith(prefix));
    if (tag) return { cardId: card.id, tag };
  }
  return null;
}

export type VariableType = 'number' | 'boolean' | 'text';

/** The tag declaring a variable, or the text saying why the value cannot be one. */
export function variableDeclaration(namespace: string, name: string, type: VariableType, value: string): { tag: string; id: string } | { error: 'finiteNumber' | 'trueOrFalse' } {
  const id = identifierFromName(name);
  const written = value.trim();
  if (type === 'number') {
    const number = Number(written);
    if (written === '' || !Number.isFinite(number)) return { error: 'finiteNumber' };
    return { id, tag: `${namespace}/var/${id}/${number}` };
  }
  if (type === 'boolean') {
    if (written !== 'true' && written !== 'false') return { error: 'trueOrFalse' };
    return { id, tag: `${namespace}/var/${id}/${written}` };
  }
  return { id, tag: `${namespace}/var/${id}/${quoteStoryValue(value)}` };
}

export type ImageKind = 'background' | 'expression';

/** The tag declaring a background, or an expression image of a character, with the given file. */
export function imageDeclaration(namespace: string, kind: ImageKind, name: string, file: string, character = ''): { tag: string; id: string } {
  const id = identifierFromName(name);
  const quoted = quoteStoryValue(file);
  return kind === 'background' ? { id, tag: `${namespace}/asset/bg/${id}/${quoted}` } : { id, tag: `${namespace}/asset/sprite/${character}/${id}/${quoted}` };
}

/** Whether the document declares (not merely infers from a file name) a definition of that identity. */
export function isDeclared(doc: PlayDocument | null, kind: ImageKind | 'variable', id: string, character = ''): boolean {
  if (!doc) return false;
  if (kind === 'variable') return Object.prototype.hasOwnProperty.call(doc.variables, id);
  const asset = kind === 'background' ? doc.assets.backgrounds[id] : doc.assets.sprites[character]?.[id];
  return asset?.source === 'declared';
}

// Ids taken from file names may hold blanks or slashes; those go in quotes.
const piece = (value: string) => (/^[\p{L}\p{Nd}_.-]+$/u.test(value) ? value : quoteStoryValue(value));

/** Declarations for the images of a board's cards that the story knows only from their file names. */
export function boardAssetDeclarations(doc: PlayDocument | null, board: Board | undefined): string[] {
  if (!doc || !board) return [];
  const ns = doc.settings.directiveNamespace;
  const onBoard = new Set(board.columns.flatMap((c) => c.items.map((item) => item.id)));
  const tags: string[] = [];
  for (const bg of Object.values(doc.assets.backgrounds)) {
    if (bg.source === 'inferred' && onBoard.has(bg.sourceCardId)) tags.push(`${ns}/asset/bg/${piece(bg.id)}/${quoteStoryValue(bg.file)}`);
  }
  for (const sprites of Object.values(doc.assets.sprites)) for (const sprite of Object.values(sprites)) {
    if (sprite.source === 'inferred' && onBoard.has(sprite.sourceCardId)) tags.push(`${ns}/asset/sprite/${piece(sprite.character)}/${piece(sprite.expression)}/${quoteStoryValue(sprite.file)}`);
  }
  return tags;
}

let lastAudio: { boards: readonly Board[]; doc: PlayDocument | null; files: readonly string[] } | null = null;

/** Audio the pickers offer: what the story plays and every audio file embedded in a card. Kept
 *  for the last document state asked about: every inspector and bulk editor drawn for a
 *  selection asks, and each answer reads the text of every card. */
export function audioFiles(boards: readonly Board[], doc: PlayDocument | null): readonly string[] {
  if (lastAudio && lastAudio.boards === boards && lastAudio.doc === doc) return lastAudio.files;
  const files = collectAudioFiles(boards, doc);
  lastAudio = { boards, doc, files };
  return files;
}

function collectAudioFiles(boards: readonly Board[], doc: PlayDocument | null): string[] {
  const out = new Set(Object.values(doc?.assets.audio ?? {}).map((a) => a.file));
  for (const board of boards) for (const column of board.columns) for (const card of column.items) {
    for (const match of card.text.matchAll(EMBED)) if (isSupportedAudioFile(match[1]!.trim())) out.add(match[1]!.trim());
  }
  return [...out].sort();
}
