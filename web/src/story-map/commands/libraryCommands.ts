// Commands that add and edit definitions in the reference column.
import { parsePlayTag, type Declaration } from '../../story';
import { insertAtEnd, referenceColumn } from './create';
import { STORY_MESSAGES as M } from './messages';
import type { StoryCommand } from './types';
import { refuse, type StoryWork } from './work';

type Of<T extends StoryCommand['type']> = Extract<StoryCommand, { type: T }>;

function declarationOf(tag: string, namespace: string): Declaration | null {
  const parsed = parsePlayTag(tag, namespace);
  return parsed?.kind === 'declaration' ? parsed.declaration : null;
}

function identity(d: Declaration): string {
  switch (d.type) {
    case 'character':
    case 'asset-bg':
      return `${d.type}:${d.id}`;
    case 'asset-sprite':
      return `${d.type}:${d.character}:${d.expression}`;
    case 'variable':
    case 'transform':
      return `${d.type}:${d.name}`;
    case 'gui':
      return `${d.type}:${d.key}`;
  }
}

// An image known only from its file name is not declared yet: declaring it is how the
// Library gives the board's images their declarations.
function alreadyDefined(work: StoryWork, d: Declaration): boolean {
  const doc = work.snapshot.analysis.doc;
  const has = (record: object, key: string) => Object.prototype.hasOwnProperty.call(record, key);
  switch (d.type) {
    case 'character':
      return has(doc.characters, d.id);
    case 'asset-bg':
      return has(doc.assets.backgrounds, d.id) && doc.assets.backgrounds[d.id]!.source === 'declared';
    case 'asset-sprite':
      return has(doc.assets.sprites, d.character) && has(doc.assets.sprites[d.character]!, d.expression) && doc.assets.sprites[d.character]![d.expression]!.source === 'declared';
    case 'variable':
      return has(doc.variables, d.name);
    default:
      return false;
  }
}

export function declare(work: StoryWork, c: Of<'declare'>): void {
  if (c.text.trim() === '' || c.tags.length === 0) refuse(M.blankDefinition);
  const declarations = c.tags.map((tag) => declarationOf(tag, work.namespace) ?? refuse(M.invalidDeclaration));
  if (declarations.some((d) => alreadyDefined(work, d))) refuse(M.definitionExists);
  insertAtEnd(work, referenceColumn(work, c.boardId), c.text, [...c.tags]);
}

export function updateDefinition(work: StoryWork, c: Of<'updateDefinition'>): void {
  const card = work.card(c.id);
  if (card.tags.filter((tag) => tag === c.previousTag).length !== 1) refuse(M.definitionChanged);
  const before = declarationOf(c.previousTag, work.namespace);
  const after = declarationOf(c.tag, work.namespace);
  if (!before || !after) refuse(M.invalidDefinition);
  if (identity(before!) !== identity(after!)) refuse(M.definitionIdentity);
  work.editTags(c.id, (tags) => tags.map((tag) => (tag === c.previousTag ? c.tag : tag)));
}

const AUDIO = /\.(mp3|ogg|oga|opus|mp2|flac|wav)$/i;

export function isSupportedAudioFile(file: string): boolean {
  return AUDIO.test(file) && !/[\r\n[\]|"<>]/.test(file);
}

export function addLibraryAudio(work: StoryWork, c: Of<'addLibraryAudio'>): void {
  if (!isSupportedAudioFile(c.file)) refuse(M.unsupportedAudio);
  insertAtEnd(work, referenceColumn(work, c.boardId), `![[${c.file}]]`, []);
}
