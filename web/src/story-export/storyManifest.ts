// "story-manifest.json": what the names in an ink export's vn: tags mean, for the host
// engine that runs the story.
import type { StoryValue } from '../story/expressions';
import type { PlayDocument } from '../story/playDocument';
import { builtInPositions, type PositionRecord } from '../story/positions';
import type { InkExportResult } from './inkExport';
import { normalizeMediaFile } from './renpyNames';
import { sortedKeys, spriteKey, type StoryMediaPlan } from './storyMedia';

export const STORY_MANIFEST_PATH = 'story-manifest.json';
export const STORY_MANIFEST_SCHEMA = '1.0.0';

type ManifestPosition = PositionRecord & { source: 'builtin' | 'declared' };

export interface StoryManifest {
  schemaVersion: string;
  generator: { name: string; feature: string; appVersion: string };
  story: { title: string; entry: string | null; sourceSchema: string };
  tagGrammar: { namespace: 'vn'; version: '1' };
  characters: Record<string, { displayName: string }>;
  backgrounds: Record<string, { path: string }>;
  sprites: Record<string, Record<string, { path: string }>>;
  audio: Record<string, { path: string; channel: string }>;
  positions: Record<string, ManifestPosition>;
  gui: Record<string, number>;
  variables: Record<string, { ink: string; init: StoryValue; type: 'number' | 'boolean' | 'string' }>;
  nodes: Record<
    string,
    { nodeId: string; cardId: string; route: string; type: string; label?: string; boardName?: string; columnName: string; documentPath?: string }
  >;
}

const POSITION_GROUPS = ['pos', 'anchor', 'align', 'xycenter', 'offset'] as const;

function positions(doc: PlayDocument): Record<string, ManifestPosition> {
  const out: Record<string, ManifestPosition> = {};
  for (const p of builtInPositions()) {
    out[p.name] = { pos: [String(p.pos[0]), String(p.pos[1])], anchor: [String(p.anchor[0]), String(p.anchor[1])], source: 'builtin' };
  }
  for (const name of sortedKeys(doc.transforms)) {
    const spec = doc.transforms[name]!.spec ?? {};
    const groups: PositionRecord = {};
    for (const group of POSITION_GROUPS) if (spec[group]) groups[group] = spec[group];
    // A declared name stands in for a built-in one, among the declared ones.
    delete out[name];
    out[name] = { ...groups, source: 'declared' };
  }
  return out;
}

function valueType(value: StoryValue): 'number' | 'boolean' | 'string' {
  return typeof value === 'number' ? 'number' : typeof value === 'boolean' ? 'boolean' : 'string';
}

export function buildStoryManifest(doc: PlayDocument, ink: InkExportResult, plan: StoryMediaPlan, appVersion?: string): StoryManifest {
  const characters: StoryManifest['characters'] = {};
  for (const id of sortedKeys(doc.characters)) characters[id] = { displayName: doc.characters[id]!.displayName };

  const backgrounds: StoryManifest['backgrounds'] = {};
  for (const id of sortedKeys(plan.backgrounds)) backgrounds[id] = { path: plan.backgrounds[id]! };

  const sprites: StoryManifest['sprites'] = {};
  for (const character of sortedKeys(doc.assets.sprites)) {
    for (const expression of sortedKeys(doc.assets.sprites[character]!)) {
      const path = plan.sprites[spriteKey(character, expression)];
      if (path === undefined) continue;
      (sprites[character] ??= {})[expression] = { path };
    }
  }

  const audio: StoryManifest['audio'] = {};
  for (const node of doc.nodes) {
    for (const d of node.directives) {
      if (d.type !== 'play' || audio[d.file]) continue;
      const id = normalizeMediaFile(d.file);
      const path = plan.audio[id];
      if (path !== undefined) audio[d.file] = { path, channel: doc.assets.audio[id]?.channel ?? d.channel };
    }
  }

  const variables: StoryManifest['variables'] = {};
  for (const name of sortedKeys(doc.variables)) {
    const init = doc.variables[name]!.init;
    variables[name] = { ink: ink.variableNames[name] ?? name, init, type: valueType(init) };
  }

  const nodes: StoryManifest['nodes'] = {};
  for (const node of doc.nodes) {
    const knot = ink.knotNames[node.id];
    if (knot === undefined) continue;
    nodes[knot] = {
      nodeId: node.id,
      cardId: node.source.cardId,
      route: node.route,
      type: node.type,
      ...(node.label !== undefined ? { label: node.label } : {}),
      ...(node.source.boardName !== undefined ? { boardName: node.source.boardName } : {}),
      columnName: node.source.columnName,
      ...(node.source.documentPath !== undefined ? { documentPath: node.source.documentPath } : {}),
    };
  }

  return {
    schemaVersion: STORY_MANIFEST_SCHEMA,
    generator: { ...doc.generator, appVersion: appVersion ?? doc.generator.appVersion },
    story: { title: doc.story.title, entry: ink.entryKnot, sourceSchema: doc.schemaVersion },
    tagGrammar: { namespace: 'vn', version: '1' },
    characters,
    backgrounds,
    sprites,
    audio,
    positions: positions(doc),
    gui: { ...doc.gui },
    variables,
    nodes,
  };
}

export function storyManifestText(manifest: StoryManifest): string {
  return `${JSON.stringify(manifest, null, 2)}\n`;
}
