// The names one Ren'Py export settles before writing: character aliases, labels,
// transforms, the media plan, flip transforms, the speaker-focus and scene stores,
// the characters on stage and the audio channels the game must register.
import type { PlayDocument } from '../story/playDocument';
import type { PositionRecord } from '../story/positions';
import { renpyIdentifier, renpyImageTag, PYTHON_KEYWORDS, UniqueNames } from './renpyNames';
import { planStoryMedia, sortedKeys, type StoryMediaPlan } from './storyMedia';

export interface FlipNames {
  flip?: string;
  vflip?: string;
  flip_vflip?: string;
  noflip: string;
}

export interface CustomChannel {
  name: string;
  loop: boolean;
}

export interface RenpyContext {
  doc: PlayDocument;
  /** Character id → alias. */
  aliases: Map<string, string>;
  /** Node id → label. */
  labels: Map<string, string>;
  /** Declared transform name → its identifier. */
  transformNames: Map<string, string>;
  transformSpecs: Record<string, PositionRecord | null>;
  plan: StoryMediaPlan;
  translatable: boolean;
  variables: ReadonlySet<string>;
  flips: FlipNames | null;
  mirrored: ReadonlySet<string>;
  speaker: string | null;
  scene: string | null;
  stageCharacters: string[];
  channels: CustomChannel[];
  /** Names a reference snippet defines with `define` or `default`. */
  snippetDefines: ReadonlySet<string>;
}

export const STANDARD_CHANNELS: ReadonlySet<string> = new Set(['music', 'sound', 'voice', 'audio']);
const BUILT_IN_POSITIONS = ['left', 'right', 'center', 'centered', 'truecenter', 'topcenter', 'top'];
// Names of Ren'Py's own stores and objects that a character alias must not replace.
const ENGINE_NAMES = ['config', 'renpy', 'gui', 'store', 'style', 'persistent', 'build', 'preferences', 'ui', 'im'];

const DEFINITION = /^\s*(?:define|default)(?:\s+[+-]?\d+)?\s+([A-Za-z_][A-Za-z0-9_.]*)/;
const TRANSFORM = /^\s*transform\s+([A-Za-z_][A-Za-z0-9_]*)/;

function snippetNames(doc: PlayDocument): { defines: Set<string>; transforms: Set<string>; identifiers: Set<string> } {
  const defines = new Set<string>();
  const transforms = new Set<string>();
  const identifiers = new Set<string>();
  for (const snippet of doc.renpyTopLevel) {
    for (const line of snippet.code.split('\n')) {
      const defined = DEFINITION.exec(line);
      if (defined) defines.add(defined[1]!);
      const transform = TRANSFORM.exec(line);
      if (transform) transforms.add(transform[1]!);
    }
    for (const word of snippet.code.match(/[A-Za-z_][A-Za-z0-9_]*/g) ?? []) identifiers.add(word);
  }
  return { defines, transforms, identifiers };
}

const LOCAL_LABEL = /^[A-Za-z_][A-Za-z0-9_]*(?:\.[A-Za-z_][A-Za-z0-9_]*)?$/;

function nodeLabels(doc: PlayDocument): Map<string, string> {
  const unique = new UniqueNames(['start', ...PYTHON_KEYWORDS]);
  const generated = doc.nodes.map((node, index) => unique.claim(renpyIdentifier(node.id, `node_${index}`)));
  const requests = new Map<string, number>();
  for (const node of doc.nodes) if (node.renpyLabel) requests.set(node.renpyLabel, (requests.get(node.renpyLabel) ?? 0) + 1);
  const labels = new Map<string, string>();
  doc.nodes.forEach((node, index) => {
    const wanted = node.renpyLabel;
    const usable =
      wanted !== undefined &&
      wanted !== 'start' &&
      LOCAL_LABEL.test(wanted) &&
      !PYTHON_KEYWORDS.has(wanted) &&
      requests.get(wanted) === 1 &&
      generated.every((label, other) => other === index || label !== wanted);
    labels.set(node.id, usable ? wanted : generated[index]!);
  });
  return labels;
}

export function buildRenpyContext(doc: PlayDocument, translatable: boolean): RenpyContext {
  const snippets = snippetNames(doc);
  const aliasNames = new UniqueNames([...PYTHON_KEYWORDS, ...ENGINE_NAMES]);
  const aliases = new Map<string, string>();
  for (const id of sortedKeys(doc.characters)) {
    const character = doc.characters[id]!;
    const fallback = `c_${renpyIdentifier(id, 'char')}`;
    aliases.set(id, aliasNames.claim(renpyIdentifier(character.renpyAlias ?? id, fallback)));
  }
  const transformNames = new Map<string, string>();
  const transformSpecs: Record<string, PositionRecord | null> = {};
  for (const name of sortedKeys(doc.transforms)) {
    transformNames.set(name, renpyIdentifier(name, 'pos'));
    transformSpecs[name] = doc.transforms[name]!.spec;
  }
  const variables = new Set(Object.values(doc.variables).map((v) => v.name));

  let horizontal = false;
  let vertical = false;
  let both = false;
  let hasShow = false;
  let hasScene = false;
  const mirrored = new Set<string>();
  const stage = new Set<string>();
  const channels = new Map<string, boolean>();
  for (const node of doc.nodes) {
    for (const d of node.directives) {
      if (d.type === 'scene') hasScene = true;
      if (d.type === 'show') {
        hasShow = true;
        stage.add(renpyImageTag(d.character));
        if (d.flipX || d.flipY) mirrored.add(d.character);
        if (d.flipX && d.flipY) both = true;
        else if (d.flipX) horizontal = true;
        else if (d.flipY) vertical = true;
      }
      if (d.type === 'play' || d.type === 'stop') {
        const name = renpyIdentifier(d.channel, 'sound');
        if (STANDARD_CHANNELS.has(name)) continue;
        channels.set(name, (channels.get(name) ?? false) || (d.type === 'play' && d.loop === true));
      }
    }
  }

  const common = [...aliases.values(), ...variables, ...transformNames.values()];
  let flips: FlipNames | null = null;
  if (mirrored.size > 0) {
    const names = new UniqueNames([...common, ...BUILT_IN_POSITIONS, ...snippets.defines, ...snippets.transforms]);
    flips = {
      ...(horizontal ? { flip: names.claim('flip') } : {}),
      ...(vertical ? { vflip: names.claim('vflip') } : {}),
      ...(both ? { flip_vflip: names.claim('flip_vflip') } : {}),
      noflip: names.claim('noflip'),
    };
  }
  const stores = new UniqueNames([...common, ...snippets.identifiers, ...Object.values(flips ?? {})]);
  const saysDeclared = doc.nodes.some((node) => node.content.some((b) => b.type === 'say' && aliases.has(b.character)));
  const speaker = hasShow && saysDeclared ? stores.claim('tessmarch_speaker') : null;
  const scene = hasScene ? stores.claim('tessmarch_scene') : null;

  return {
    doc,
    aliases,
    labels: nodeLabels(doc),
    transformNames,
    transformSpecs,
    plan: planStoryMedia(doc),
    translatable,
    variables,
    flips,
    mirrored,
    speaker,
    scene,
    stageCharacters: [...stage].sort(),
    channels: [...channels].map(([name, loop]) => ({ name, loop })),
    snippetDefines: snippets.defines,
  };
}
