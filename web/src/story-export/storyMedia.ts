// Where every medium of a story is copied inside an exported project. The Ren'Py,
// ink and play-mode JSON exports share this one plan.
import type { ContentBlock, PlayDocument, PlayNode } from '../story/playDocument';
import { fileNameParts, sanitizeMediaName } from './renpyNames';

export interface StoryMediaCopy {
  sourceFile: string;
  destRelPath: string;
  boardName?: string;
  documentPath?: string;
}

export interface StoryMediaPlan {
  backgrounds: Record<string, string>;
  /** Keyed "<character>/<expression>". */
  sprites: Record<string, string>;
  audio: Record<string, string>;
  /** Keyed by `contentImageKey`. */
  contentImages: Record<string, string>;
  copies: StoryMediaCopy[];
}

type ImageBlock = Extract<ContentBlock, { type: 'image' }>;

export function contentImageKey(block: ImageBlock, node: PlayNode): string {
  return JSON.stringify([
    block.documentPath ?? node.source.documentPath ?? '',
    block.boardName ?? node.source.boardName ?? '',
    block.filename,
  ]);
}

export function spriteKey(character: string, expression: string): string {
  return `${character}/${expression}`;
}

const byName = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);

export function sortedKeys(record: Readonly<Record<string, unknown>>): string[] {
  return Object.keys(record).sort(byName);
}

function channelFolder(channel: string): string {
  if (channel === 'music') return 'music';
  if (channel === 'sound') return 'sfx';
  if (channel === 'voice') return 'voice';
  return sanitizeMediaName(channel);
}

export function planStoryMedia(doc: PlayDocument): StoryMediaPlan {
  const plan: StoryMediaPlan = { backgrounds: {}, sprites: {}, audio: {}, contentImages: {}, copies: [] };
  const taken = new Set<string>();
  const place = (dir: string, stem: string, ext: string, copy: Omit<StoryMediaCopy, 'destRelPath'>): string => {
    const name = sanitizeMediaName(stem);
    let dest = `${dir}/${name}${ext}`;
    for (let n = 2; taken.has(dest.toLowerCase()); n++) dest = `${dir}/${name}_${n}${ext}`;
    taken.add(dest.toLowerCase());
    plan.copies.push({
      sourceFile: copy.sourceFile,
      destRelPath: dest,
      ...(copy.boardName !== undefined ? { boardName: copy.boardName } : {}),
      ...(copy.documentPath !== undefined ? { documentPath: copy.documentPath } : {}),
    });
    return dest;
  };

  const { backgrounds, sprites, audio } = doc.assets;
  for (const id of sortedKeys(backgrounds)) {
    const bg = backgrounds[id]!;
    if (!bg.file) continue;
    plan.backgrounds[id] = place('images/bg', id, fileNameParts(bg.file).ext, {
      sourceFile: bg.file,
      boardName: bg.boardName,
      documentPath: bg.documentPath,
    });
  }
  for (const character of sortedKeys(sprites)) {
    const expressions = sprites[character]!;
    for (const expression of sortedKeys(expressions)) {
      const sprite = expressions[expression]!;
      if (!sprite.file) continue;
      plan.sprites[spriteKey(character, expression)] = place(
        `images/sprites/${sanitizeMediaName(character)}`,
        expression,
        fileNameParts(sprite.file).ext,
        { sourceFile: sprite.file, boardName: sprite.boardName, documentPath: sprite.documentPath },
      );
    }
  }
  for (const id of sortedKeys(audio)) {
    const asset = audio[id]!;
    if (!asset.file) continue;
    const { stem, ext } = fileNameParts(asset.file);
    plan.audio[id] = place(`audio/${channelFolder(asset.channel)}`, stem, ext, {
      sourceFile: asset.file,
      boardName: asset.boardName,
      documentPath: asset.documentPath,
    });
  }
  for (const node of doc.nodes) {
    for (const block of node.content) {
      if (block.type !== 'image') continue;
      const key = contentImageKey(block, node);
      if (plan.contentImages[key] !== undefined) continue;
      const { stem, ext } = fileNameParts(block.filename);
      plan.contentImages[key] = place('images/content', stem, ext, {
        sourceFile: block.filename,
        boardName: block.boardName ?? node.source.boardName,
        documentPath: block.documentPath ?? node.source.documentPath,
      });
    }
  }
  return plan;
}
