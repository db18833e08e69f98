// The play document as a JSON file a host player can load, with every medium
// pointing at the place the shared media plan copies it to.
import type { PlayDocument, PlayNode } from '../story/playDocument';
import type { Directive } from '../story/playTags';
import { normalizeMediaFile } from './renpyNames';
import type { ExportFile } from './renpyExport';
import { contentImageKey, planStoryMedia, spriteKey, type StoryMediaCopy } from './storyMedia';

export interface StoryExportBundle {
  files: ExportFile[];
  assets: { copies: StoryMediaCopy[]; documentPath: string | null; boardName: string };
}

export function playModeJsonFileName(doc: PlayDocument, boardName: string): string {
  const slug = (doc.story.title || boardName)
    .toLowerCase()
    .replace(/[^a-z0-9]+/g, '_')
    .replace(/^_+|_+$/g, '');
  return `${slug || 'board'}.storyplay.json`;
}

function withoutStamp<T extends { boardName?: string; documentPath?: string }>(value: T): Omit<T, 'boardName' | 'documentPath'> {
  const { boardName, documentPath, ...rest } = value;
  void boardName;
  void documentPath;
  return rest;
}

/** The document as the JSON file carries it: planned media paths, no source stamps. */
export function playModeJsonDocument(doc: PlayDocument): PlayDocument {
  const plan = planStoryMedia(doc);
  const backgrounds: PlayDocument['assets']['backgrounds'] = {};
  for (const [id, bg] of Object.entries(doc.assets.backgrounds)) {
    backgrounds[id] = { ...withoutStamp(bg), file: plan.backgrounds[id] ?? bg.file };
  }
  const sprites: PlayDocument['assets']['sprites'] = {};
  for (const [character, expressions] of Object.entries(doc.assets.sprites)) {
    sprites[character] = {};
    for (const [expression, sprite] of Object.entries(expressions)) {
      sprites[character]![expression] = { ...withoutStamp(sprite), file: plan.sprites[spriteKey(character, expression)] ?? sprite.file };
    }
  }
  const audio: PlayDocument['assets']['audio'] = {};
  for (const [id, asset] of Object.entries(doc.assets.audio)) {
    const path = plan.audio[id] ?? normalizeMediaFile(asset.file);
    audio[path] = { ...asset, id: path, file: path };
  }
  const directive = (d: Directive): Directive =>
    d.type === 'play' ? { ...d, file: plan.audio[normalizeMediaFile(d.file)] ?? d.file } : d;
  const node = (n: PlayNode): PlayNode => ({
    ...n,
    directives: n.directives.map(directive),
    content: n.content.map((block) =>
      block.type === 'image' ? { ...withoutStamp(block), filename: plan.contentImages[contentImageKey(block, n)] ?? block.filename } : block,
    ),
  });
  return { ...doc, assets: { backgrounds, sprites, audio }, nodes: doc.nodes.map(node) };
}

export function exportPlayModeJson(doc: PlayDocument, documentPath: string | null, boardName: string): StoryExportBundle {
  const content = `${JSON.stringify(playModeJsonDocument(doc), null, 2)}\n`;
  return {
    files: [{ path: playModeJsonFileName(doc, boardName), content }],
    assets: { copies: planStoryMedia(doc).copies, documentPath, boardName },
  };
}
