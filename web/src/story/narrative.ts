// The narrative analysis: the boards of a document become the play document, the
// normalised story graph and the story-map edges. Pure; reads no files.
import { findCardComments } from '../document';
import { flattenAcrossFiles, type FlattenContext } from '../cross-file/flatten';
import type { CrossFileLoader } from '../cross-file/resolve';
import { cueTypesInForce } from '../story-cues/definitions';
import { segmentCardText } from '../card-content/segments';
import type { Board, Card } from '../document';
import { DEFAULT_PLAY_MODE, type PlayModeSettings } from '../document/playModeSettings';
import { DEFAULT_STORY_CUE_PREFERENCES, type StoryCueDefinition, type StoryCuePreferences } from '../document/storyCues';
import { firstLine, readCardContent, withoutComments, type Speakers } from './cardContent';
import { expressionVariables } from './expressions';
import { classifyImageFile } from './imageFiles';
import { anyBoardPlayFlag, buildPlayBoard, type CardOrigin } from './playBoard';
import {
  APP_VERSION,
  PLAY_SCHEMA_VERSION,
  type NarrativeAnalysis,
  type PlayChoice,
  type PlayDocument,
  type PlayNode,
  type Severity,
  type StoryAnnotation,
  type StoryWarning,
} from './playDocument';
import { leadingNumber, parsePlayTags, type Guard } from './playTags';
import { builtInPosition, parseTransformSpec, resolvePosition, type PositionRecord } from './positions';
import { routeRenpyFiles } from './renpyFiles';
import { computeStoryHealth } from '../play/storyHealth';
import { buildStoryEdges } from './storyEdges';
import { linkStoryNodes, normalizeStoryNodes, type NormalizedStory, type StoryNode } from './storyNodes';
import { parseStructuralTag } from './structuralTags';
import { cutText, isQuotedPiece, splitTag, tagText, unquotePiece } from './tagText';
import { TranslationOverlay, type StoryTranslation } from './translation';

export interface AnalysisSettings {
  playMode?: Partial<PlayModeSettings>;
  cardSyntax?: string;
  storyCues?: Record<string, StoryCueDefinition>;
  storyCuePreferences?: StoryCuePreferences;
}

export interface AnalysisOptions {
  scope?: 'map' | 'play';
  title?: string;
  selectedCardIds?: ReadonlySet<string>;
  allowedCardIds?: ReadonlySet<string>;
  documentPath?: string;
  appVersion?: string;
  translation?: StoryTranslation;
  /** Other documents the window has loaded, for instances of their cards. */
  crossFile?: CrossFileLoader | null;
}

export interface PlayDocumentOptions extends AnalysisOptions {
  settings?: AnalysisSettings;
  onNormalized?: (graph: NormalizedStory) => void;
}

const CAPTION_LIMIT = 40;

class Warnings {
  readonly list: StoryWarning[] = [];
  add(code: string, severity: Severity, message: string, where: { nodeId?: string; cardId?: string; columnName?: string } = {}) {
    this.list.push({
      code,
      severity,
      message,
      ...(where.nodeId !== undefined ? { nodeId: where.nodeId } : {}),
      ...(where.cardId !== undefined ? { cardId: where.cardId } : {}),
      ...(where.columnName !== undefined ? { columnName: where.columnName } : {}),
    });
  }
}

function normalizeAudioPath(path: string): string {
  return path.replace(/\\/g, '/').replace(/^\.\//, '');
}

function stamp(origin: CardOrigin | undefined): { boardName?: string; documentPath?: string } {
  if (!origin) return {};
  return { boardName: origin.boardName, ...(origin.documentPath ? { documentPath: origin.documentPath } : {}) };
}

const RENPY_STATEMENT = /^\s*(define|default|transform|screen|label)(?:\s+[+-]?\d+)?\s+([A-Za-z_][\w.]*)/;
const RENPY_IMAGE = /^\s*image\s+([^=:]+?)\s*[=:]/;

function snippetKeys(code: string): { key: string; name: string; image: boolean }[] {
  const keys: { key: string; name: string; image: boolean }[] = [];
  for (const line of code.split('\n')) {
    const statement = RENPY_STATEMENT.exec(line);
    if (statement) keys.push({ key: `${statement[1]}:${statement[2]}`, name: statement[2]!, image: false });
    const image = RENPY_IMAGE.exec(line);
    if (image) keys.push({ key: `image:${image[1]!.trim()}`, name: image[1]!.trim(), image: true });
  }
  return keys;
}

/** `renpy/<kind>/"…"`: exactly three parts, the third in double quotes. */
function renpyValueTag(tag: string, kind: string): { present: boolean; value: string | null } {
  const text = tagText(tag);
  if (!text.toLowerCase().startsWith(`renpy/${kind}/`)) return { present: false, value: null };
  const { pieces, openQuote } = splitTag(text);
  if (openQuote || pieces.length !== 3 || !pieces[2]!.startsWith('"') || !isQuotedPiece(pieces[2]!)) {
    return { present: true, value: null };
  }
  const value = unquotePiece(pieces[2]!);
  return { present: true, value: value === '' ? null : value };
}

// Instances and inline values take the text they name, everywhere but inside inline comments.
function withInstances(text: string, sources: FlattenContext): string {
  if (!text.includes('](') && !text.includes('{{')) return text;
  const comments = text.includes('/') ? findCardComments(text) : [];
  let out = '';
  let at = 0;
  for (const comment of comments) {
    out += flattenAcrossFiles(text.slice(at, comment.start), sources) + text.slice(comment.start, comment.end);
    at = comment.end;
  }
  return out + flattenAcrossFiles(text.slice(at), sources);
}

function buildDocument(
  boards: readonly Board[],
  activeBoardIndex: number,
  options: PlayDocumentOptions,
): PlayDocument {
  const settings = options.settings ?? {};
  const play: PlayModeSettings = { ...DEFAULT_PLAY_MODE, ...(settings.playMode ?? {}) };
  const namespace = play.namespace || 'vn';
  const built = buildPlayBoard(boards, activeBoardIndex, {
    namespace,
    cardSyntax: settings.cardSyntax ?? 'markdown',
    ...(options.title !== undefined ? { title: options.title } : {}),
    ...(options.selectedCardIds ? { selectedCardIds: options.selectedCardIds } : {}),
    ...(options.allowedCardIds ? { allowedCardIds: options.allowedCardIds } : {}),
    ...(options.documentPath !== undefined ? { documentPath: options.documentPath } : {}),
  });
  const { board, origins } = built;
  const overlay = new TranslationOverlay(options.translation);
  const warnings = new Warnings();
  const normalized = normalizeStoryNodes(board, { allowedCardIds: built.allowed });
  options.onNormalized?.(normalized);
  for (const w of normalized.warnings) {
    warnings.add('play-structural-warning', 'info', `Story Graph warning: ${w.code}${w.detail ? ` — ${w.detail}` : ''}`, {
      cardId: w.cardId,
      columnName: origins.get(w.cardId)?.columnName,
    });
  }
  const storyNodes = normalized.nodes.filter((node) => node.layer === 'story');
  const links = linkStoryNodes(storyNodes);
  for (const w of links.warnings) warnings.add(w.code, w.severity, w.message, { nodeId: w.nodeId, cardId: w.cardId });

  const cards: { card: Card; origin: CardOrigin }[] = [];
  const cardById = new Map<string, Card>();
  for (const column of board.columns) for (const card of column.items) {
    const origin = origins.get(card.id)!;
    cards.push({ card, origin });
    cardById.set(card.id, card);
  }

  const doc: PlayDocument = {
    schemaVersion: PLAY_SCHEMA_VERSION,
    generator: { name: 'VantreQuill-Tessmarch', feature: 'Story Graph Play Mode', appVersion: options.appVersion ?? APP_VERSION },
    story: { title: board.name, mode: 'story', entryNodeId: null },
    settings: {
      directiveNamespace: namespace,
      engine: play.engine ?? null,
      storyCues: settings.storyCues ?? {},
      storyCuePreferences: settings.storyCuePreferences ?? { ...DEFAULT_STORY_CUE_PREFERENCES },
    },
    routes: {},
    variables: {},
    characters: {},
    transforms: {},
    gui: {},
    assets: { backgrounds: {}, sprites: {}, audio: {} },
    nodes: [],
    renpyTopLevel: [],
    inkTopLevel: [],
    warnings: [],
  };

  // Declarations: reference-column snippets, inferred images, then tags in card order.
  const snippetTexts = new Map<string, string>();
  const seenRenpy = new Set<string>();
  const seenInk = new Set<string>();
  const audioEmbeds = new Map<string, { cardId: string; documentPath: string }>();
  for (const { card, origin } of cards) {
    const where = { cardId: card.id, columnName: origin.columnName };
    const segments = segmentCardText(withoutComments(card.text).text);
    if (origin.reference) {
      for (const segment of segments) {
        if (segment.type !== 'code') continue;
        const normal = segment.code.replace(/\r\n/g, '\n').trim();
        const ids = { cardId: card.id, boardId: origin.boardId, ...(origin.documentPath ? { documentPath: origin.documentPath } : {}) };
        if (segment.lang === 'ink') {
          if (!seenInk.has(normal)) {
            seenInk.add(normal);
            doc.inkTopLevel.push({ code: segment.code, ...ids });
          }
          continue;
        }
        if (seenRenpy.has(normal)) continue;
        seenRenpy.add(normal);
        doc.renpyTopLevel.push({ lang: segment.lang, code: segment.code, ...ids });
        for (const { key, name, image } of snippetKeys(normal)) {
          const earlier = snippetTexts.get(key);
          if (earlier !== undefined && earlier !== normal) {
            warnings.add(
              'play-duplicate-renpy-definition',
              'warning',
              image
                ? `Raw Ren'Py image "${name}" is defined more than once with different code; Ren'Py init priority/order decides which definition wins`
                : `Raw Ren'Py symbol "${name}" is defined more than once with different code; Ren'Py init priority/order decides which definition wins`,
              where,
            );
          }
          if (earlier === undefined) snippetTexts.set(key, normal);
        }
        if (/^\s*label\s+start\s*:/m.test(normal)) {
          warnings.add(
            'play-renpy-label-collision',
            'warning',
            'A reference-column snippet defines "label start:", which collides with the generated entry label. Rename it (e.g. label my_start:).',
            where,
          );
        }
      }
    }
    for (const segment of segments) {
      if (segment.type === 'image' && play.enableFilenameInference) {
        const inferred = classifyImageFile(segment.filename);
        if (inferred?.kind === 'background' && !doc.assets.backgrounds[inferred.id]) {
          doc.assets.backgrounds[inferred.id] = { id: inferred.id, file: segment.filename, source: 'inferred', sourceCardId: card.id, ...stamp(origin) };
        } else if (inferred?.kind === 'sprite') {
          const byExpression = (doc.assets.sprites[inferred.character] ??= {});
          byExpression[inferred.expression] ??= {
            id: `${inferred.character}/${inferred.expression}`,
            character: inferred.character,
            expression: inferred.expression,
            file: segment.filename,
            source: 'inferred',
            sourceCardId: card.id,
            ...stamp(origin),
          };
        }
      }
      if (segment.type === 'audio') {
        const key = normalizeAudioPath(segment.filename);
        const earlier = audioEmbeds.get(key);
        if (!earlier) audioEmbeds.set(key, { cardId: card.id, documentPath: origin.documentPath });
        else if (earlier.documentPath !== origin.documentPath) {
          warnings.add(
            'play-duplicate-asset',
            'warning',
            `Audio reference "${key}" exists in more than one included document; the first file wins. Use distinct relative names or paths.`,
            where,
          );
        }
      }
    }
  }

  const aliases: { kind: 'bg' | 'sprite'; id: string; character?: string; expression?: string; where: { cardId: string; columnName: string } }[] = [];
  const transformSpecs: Record<string, PositionRecord | null> = {};
  const parsedTags = new Map<string, ReturnType<typeof parsePlayTags>>();
  for (const { card, origin } of cards) {
    const where = { cardId: card.id, columnName: origin.columnName };
    const sorted = parsePlayTags(card.tags, namespace);
    parsedTags.set(card.id, sorted);
    for (const unknown of sorted.unknown) {
      warnings.add(unknown.reason, 'warning', `Could not parse play tag: ${unknown.raw} — ${unknown.message}`, where);
    }
    for (const notice of sorted.notices) {
      warnings.add(notice.reason, 'warning', `Could not parse play tag: ${notice.raw} — ${notice.message}`, where);
    }
    for (const d of sorted.declarations) {
      switch (d.type) {
        case 'character': {
          const earlier = doc.characters[d.id];
          if (earlier && (earlier.displayName !== d.displayName || earlier.renpyAlias !== d.renpyAlias)) {
            warnings.add('play-duplicate-character', 'warning', `Character "${d.id}" declared more than once; later declaration wins`, where);
          }
          doc.characters[d.id] = { id: d.id, displayName: d.displayName, ...(d.renpyAlias ? { renpyAlias: d.renpyAlias } : {}), sourceCardId: card.id };
          break;
        }
        case 'asset-bg': {
          if (d.file === undefined) {
            aliases.push({ kind: 'bg', id: d.id, where });
            break;
          }
          const earlier = doc.assets.backgrounds[d.id];
          if (earlier?.source === 'declared' && (earlier.file !== d.file || (earlier.documentPath ?? '') !== origin.documentPath)) {
            warnings.add('play-duplicate-asset', 'warning', `Background "${d.id}" declared more than once; later declaration wins`, where);
          }
          doc.assets.backgrounds[d.id] = { id: d.id, file: d.file, source: 'declared', sourceCardId: card.id, ...stamp(origin) };
          break;
        }
        case 'asset-sprite': {
          if (d.file === undefined) {
            aliases.push({ kind: 'sprite', id: `${d.character}/${d.expression}`, character: d.character, expression: d.expression, where });
            break;
          }
          const byExpression = (doc.assets.sprites[d.character] ??= {});
          const earlier = byExpression[d.expression];
          if (earlier?.source === 'declared' && (earlier.file !== d.file || (earlier.documentPath ?? '') !== origin.documentPath)) {
            warnings.add('play-duplicate-asset', 'warning', `Sprite "${d.character}/${d.expression}" declared more than once; later declaration wins`, where);
          }
          byExpression[d.expression] = {
            id: `${d.character}/${d.expression}`,
            character: d.character,
            expression: d.expression,
            file: d.file,
            source: 'declared',
            sourceCardId: card.id,
            ...stamp(origin),
          };
          break;
        }
        case 'transform': {
          const spec = parseTransformSpec(d.spec);
          if (!spec) warnings.add('play-malformed-directive', 'warning', `Transform "${d.name}" has a malformed spec: "${d.spec}"`, where);
          const earlier = doc.transforms[d.name];
          if (earlier && earlier.raw !== d.spec) {
            warnings.add('play-duplicate-asset', 'warning', `Transform "${d.name}" declared more than once; later declaration wins`, where);
          }
          doc.transforms[d.name] = { name: d.name, spec, raw: d.spec, sourceCardId: card.id };
          transformSpecs[d.name] = spec;
          break;
        }
        case 'gui': {
          const value = leadingNumber(d.value);
          if (value === null) {
            warnings.add('play-malformed-directive', 'warning', `gui value for "${d.key}" must be a number, got "${d.value}"`, where);
            break;
          }
          if (d.key in doc.gui && doc.gui[d.key] !== value) {
            warnings.add(
              'play-duplicate-renpy-definition',
              'warning',
              `Ren'Py gui value "${d.key}" declared more than once with different values; later declaration wins`,
              where,
            );
          }
          doc.gui[d.key] = value;
          break;
        }
        case 'variable': {
          const earlier = doc.variables[d.name];
          if (earlier && earlier.init !== d.init) {
            warnings.add('play-duplicate-variable', 'warning', `Variable "${d.name}" declared more than once; later declaration wins`, where);
          }
          doc.variables[d.name] = { name: d.name, init: d.init };
          break;
        }
      }
    }
  }
  for (const alias of aliases) {
    if (alias.kind === 'bg' && !doc.assets.backgrounds[alias.id]) {
      warnings.add('play-unresolved-asset-alias', 'warning', `Background alias "${alias.id}" does not match any inferred image`, alias.where);
    }
    if (alias.kind === 'sprite' && !doc.assets.sprites[alias.character!]?.[alias.expression!]) {
      warnings.add('play-unresolved-asset-alias', 'warning', `Sprite alias "${alias.id}" does not match any inferred image`, alias.where);
    }
  }

  // Nodes.
  const nodeById = new Map<string, StoryNode>();
  for (const node of storyNodes) if (!nodeById.has(node.nodeId)) nodeById.set(node.nodeId, node);
  const speakers: Speakers = { names: new Map() };
  const cueTypes = cueTypesInForce(settings.storyCues);
  const instanceSources: FlattenContext = { boards, documentPath: options.documentPath ?? null, loader: options.crossFile ?? null };
  for (const character of Object.values(doc.characters)) {
    speakers.names.set(character.id.toLowerCase(), character.id);
    const names = [character.displayName, ...overlay.speakerNames(character.id)];
    for (const name of names) if (!speakers.names.has(name.toLowerCase())) speakers.names.set(name.toLowerCase(), character.id);
    character.displayName = overlay.characterName(character.id) ?? character.displayName;
  }
  for (const variable of Object.values(doc.variables)) {
    if (typeof variable.init === 'string') variable.init = overlay.variableText(variable.name) ?? variable.init;
  }
  const guards = new Map<string, Guard>();
  const renpyGuards = new Map<string, { value: string | null }>();
  for (const node of storyNodes) {
    const card = cardById.get(node.cardId)!;
    const renpyIf = card.tags.map((tag) => renpyValueTag(tag, 'if')).find((t) => t.present);
    if (renpyIf) {
      renpyGuards.set(node.nodeId, { value: renpyIf.value });
      guards.set(node.nodeId, { expr: { type: 'bool', value: false }, raw: 'false' });
      continue;
    }
    const first = parsedTags.get(node.cardId)!.guards[0];
    if (first && !guards.has(node.nodeId)) guards.set(node.nodeId, first);
  }

  for (const node of storyNodes) {
    const card = cardById.get(node.cardId)!;
    const origin = origins.get(node.cardId)!;
    const where = { nodeId: node.nodeId, cardId: node.cardId, columnName: origin.columnName };
    const tags = parsedTags.get(node.cardId)!;
    for (const unknown of tags.unknown) {
      warnings.add(unknown.reason, 'warning', `Unrecognised directive on card: ${unknown.raw} — ${unknown.message}`, where);
    }
    const outline = origin.board.settings.headingOutline;
    const content = readCardContent(withInstances(overlay.cardText(card), instanceSources), {
      naturalDialogue: play.naturalDialogue,
      speakers,
      boardName: origin.boardName,
      documentPath: origin.documentPath,
      lift: origin.syntax === 'markdown' ? { cues: cueTypes, headings: outline?.enabled === true } : null,
    });
    for (const comment of content.unclosed) {
      warnings.add('play-unclosed-inline-comment', 'warning', `Unclosed inline comment at source line ${comment.line}. Add */ to end it.`, where);
    }

    for (const d of tags.directives) {
      if (d.type === 'scene' && !doc.assets.backgrounds[d.background]) {
        warnings.add('play-missing-background', 'warning', `Scene references undeclared background "${d.background}"`, where);
      }
      if (d.type === 'show') {
        if (!doc.characters[d.character]) {
          warnings.add('play-missing-character', 'warning', `Show references undeclared character "${d.character}"`, where);
        }
        if (!doc.assets.sprites[d.character]?.[d.expression]) {
          warnings.add('play-missing-sprite', 'warning', `Show references undeclared sprite "${d.character}/${d.expression}"`, where);
        }
        if (!builtInPosition(d.position) && !d.position.includes('(') && !(d.position in doc.transforms)) {
          warnings.add(
            'play-invalid-position',
            'warning',
            `Show uses position "${d.position}", which is not a built-in or a declared vn/transform; shown at center in Play Mode and passed through to Ren'Py as-is`,
            where,
          );
        } else if (d.position.includes('(') && !resolvePosition(d.position, transformSpecs).valid) {
          warnings.add(
            'play-invalid-position',
            'warning',
            `Show uses position "${d.position}", which is not a built-in or a declared vn/transform; shown at center in Play Mode and passed through to Ren'Py as-is`,
            where,
          );
        }
      }
      if (d.type === 'hide' && !doc.characters[d.character]) {
        warnings.add('play-missing-character', 'info', `Hide references undeclared character "${d.character}"`, where);
      }
    }

    const outgoing = links.outgoing.get(node.nodeId) ?? [];
    const choices: PlayChoice[] = [];
    let terminal = false;
    const loop = tags.loops[0];
    if (node.outcomes?.length) {
      const keys = new Set<string>();
      for (const outcome of node.outcomes) {
        if (keys.has(outcome.key)) {
          warnings.add('play-structural-warning', 'warning', `Duplicate outcome key "${outcome.key}"; repair the source before editing this choice.`, where);
          continue;
        }
        keys.add(outcome.key);
        const target = nodeById.get(outcome.target);
        if (!target) continue;
        const targetCard = cardById.get(target.cardId);
        const targetText = targetCard ? overlay.cardText(targetCard) : '';
        const lines = targetText.split('\n');
        const useTitle = outcome.captionSource === 'title' || (outcome.captionSource === undefined && lines.some((l) => l.trim() === outcome.text));
        const title = lines[0]?.trim() ?? '';
        const text = overlay.choiceText(card, outcome.key) ?? (useTitle && title !== '' ? title : outcome.text);
        choices.push({ id: outcome.key, text, target: outcome.target, kind: 'menu', source: 'explicit' });
      }
      if (node.type !== 'choice') warnings.add('play-structural-warning', 'warning', 'Explicit outcomes require a Choice card.', where);
      const named = new Set(node.outcomes.map((o) => o.target));
      if (outgoing.some((target) => !named.has(target))) {
        warnings.add(
          'play-structural-warning',
          'warning',
          'This choice also has legacy outgoing connections. Its explicit outcomes own the menu; review the additional connections.',
          where,
        );
      }
    } else if (outgoing.length === 0) {
      if (node.type === 'ending') terminal = true;
      else if (!loop) warnings.add('play-node-no-outgoing', 'warning', `Node "${node.nodeId}" has no outgoing edge but is not marked as ending`, where);
    } else if (outgoing.length === 1) {
      choices.push({ text: play.defaultContinueText, target: outgoing[0]!, kind: 'continue', source: 'id' });
      if (node.type === 'choice') {
        warnings.add('play-choice-single-target', 'info', `Choice node "${node.nodeId}" has only one outgoing edge; falling back to continue`, where);
      }
    } else {
      for (const targetId of outgoing) {
        const target = nodeById.get(targetId);
        const targetCard = target ? cardById.get(target.cardId) : undefined;
        const line = targetCard ? firstLine(overlay.cardText(targetCard)) : '';
        const choice: PlayChoice = target?.label
          ? { text: target.label, target: targetId, kind: 'menu', source: 'label' }
          : line !== ''
            ? { text: cutText(line, CAPTION_LIMIT), target: targetId, kind: 'menu', source: 'first-line' }
            : { text: targetId, target: targetId, kind: 'menu', source: 'id' };
        choice.text = overlay.choiceText(card, `target:${targetId}`) ?? choice.text;
        choices.push(choice);
      }
    }
    if (loop && outgoing.length === 0) terminal = true;
    if (loop && !nodeById.has(loop.target)) {
      warnings.add('play-missing-node', 'warning', `Loop on "${node.nodeId}" targets unknown node "${loop.target}"`, where);
    }

    const guard = guards.get(node.nodeId);
    const renpyGuard = renpyGuards.get(node.nodeId);
    if (renpyGuard) {
      warnings.add(
        'play-structural-warning',
        'warning',
        renpyGuard.value !== null
          ? 'This imported condition requires Ren’Py. The branch is blocked in Play; Ren’Py export preserves the native expression.'
          : 'Malformed imported Ren’Py condition. The branch is blocked; repair renpy/if before exporting.',
        where,
      );
    }
    const used = new Set<string>();
    for (const m of tags.mutations) {
      used.add(m.name);
      expressionVariables(m.expr, used);
    }
    if (guard && !renpyGuard) expressionVariables(guard.expr, used);
    if (loop) expressionVariables(loop.expr, used);
    for (const name of used) {
      if (!(name in doc.variables)) {
        warnings.add('play-undeclared-variable', 'warning', `Variable "${name}" is used but never declared with vn/var`, where);
      }
    }
    for (const tag of card.tags) {
      if (tagText(tag).toLowerCase().startsWith('choice/') && parseStructuralTag(tag) === null) {
        warnings.add('play-structural-warning', 'error', 'Malformed choice outcome. Repair its text, key and destination in the source.', where);
      }
    }
    const renpyLabel = card.tags.map((tag) => renpyValueTag(tag, 'label')).find((t) => t.value !== null)?.value;
    const renpyParameters = card.tags.map((tag) => renpyValueTag(tag, 'parameters')).find((t) => t.value !== null)?.value;
    const playNode: PlayNode = {
      ...(node.storyStart ? { storyStart: true as const } : {}),
      id: node.nodeId,
      type: node.type,
      route: node.route,
      ...(node.label !== undefined ? { label: node.label } : {}),
      terminal,
      layer: 'story',
      directives: tags.directives,
      content: content.blocks,
      ...(outline?.enabled && origin.syntax === 'markdown'
        ? { headingOutline: { enabled: true as const, showInPlay: outline.showInPlay, exportMode: outline.exportMode } }
        : {}),
      ...(content.storyAnnotations.length ? { storyAnnotations: content.storyAnnotations } : {}),
      ...(content.inlineComments.length ? { inlineComments: content.inlineComments } : {}),
      ...(card.comment ? { comment: card.comment } : {}),
      ...(card.lineComments && Object.keys(card.lineComments).length ? { lineComments: { ...card.lineComments } } : {}),
      choices,
      mutations: tags.mutations,
      ...(guard ? { guard } : {}),
      ...(renpyGuard?.value ? { renpyGuard: renpyGuard.value } : {}),
      ...(renpyLabel ? { renpyLabel } : {}),
      ...(renpyParameters ? { renpyParameters } : {}),
      ...(tags.glues[0] ? { glue: tags.glues[0] } : {}),
      ...(loop ? { loop } : {}),
      incoming: links.incoming.get(node.nodeId) ?? [],
      outgoing,
      source: {
        columnName: origin.columnName,
        cardId: node.cardId,
        cardIndex: origin.cardIndex,
        boardName: origin.boardName,
        boardId: origin.boardId,
        ...(origin.documentPath ? { documentPath: origin.documentPath } : {}),
      },
    };
    doc.nodes.push(playNode);
    doc.routes[node.route] ??= { id: node.route, label: node.route };
  }

  for (const node of doc.nodes) {
    if (node.type === 'choice' || node.choices.length < 2) continue;
    if (node.choices.some((choice) => guards.has(choice.target))) continue;
    const where = { nodeId: node.id, cardId: node.source.cardId, columnName: node.source.columnName };
    warnings.add('play-multiple-outgoing-without-choice-type', 'info', `Node "${node.id}" has multiple outgoing edges but is not marked as choice`, where);
    warnings.add(
      'play-unguarded-branch',
      'warning',
      `Node "${node.id}" forks into ${node.choices.length} paths but is not a choice and has no guards; only the first is reachable`,
      where,
    );
  }

  // Entry.
  const starts = doc.nodes.filter((node) => node.storyStart || node.type === 'start');
  const entry = doc.nodes.find((node) => node.storyStart) ?? doc.nodes.find((node) => node.type === 'start') ?? doc.nodes[0];
  doc.story.entryNodeId = entry?.id ?? null;
  if (starts.length > 1 && entry) {
    warnings.add('play-multiple-entry', 'warning', `Multiple start nodes found; using "${entry.id}"`, { nodeId: entry.id, cardId: entry.source.cardId });
  }
  if (!entry && built.hasAuthoredStoryNodes) warnings.add('play-missing-entry', 'error', 'No playable story nodes were found');

  // Audio the directives play.
  for (const node of doc.nodes) {
    for (const d of node.directives) {
      if (d.type !== 'play') continue;
      const key = normalizeAudioPath(d.file);
      if (doc.assets.audio[key]) continue;
      const embed = audioEmbeds.get(key);
      const origin = origins.get(embed?.cardId ?? node.source.cardId);
      doc.assets.audio[key] = {
        id: key,
        file: d.file,
        channel: d.channel,
        source: 'declared',
        sourceNodeId: node.id,
        sourceCardId: embed?.cardId ?? node.source.cardId,
        ...stamp(origin),
      };
    }
  }

  doc.renpyFiles = routeRenpyFiles(boards, doc.nodes, entry, (message) =>
    warnings.add('play-renpy-file-collision', 'warning', message),
  );
  doc.warnings = warnings.list.filter((w) => w.cardId === undefined || !built.excludedCards.has(w.cardId));
  return doc;
}

/** The play document across the boards, their play flags taken as written. */
export function buildPlayDocument(boards: readonly Board[], activeBoardIndex: number, options: PlayDocumentOptions = {}): PlayDocument {
  return buildDocument(boards, activeBoardIndex, options);
}

/** The play document of one board (or a synthetic one), every card in play. */
export function buildBoardPlayDocument(board: Board, options: PlayDocumentOptions = {}): PlayDocument {
  const included = { ...board, settings: { ...board.settings, playIncluded: true } };
  return buildDocument([included], 0, { title: board.name, ...options });
}

export function analyzeNarrative(
  boards: readonly Board[],
  activeBoardIndex: number,
  settings: AnalysisSettings,
  options: AnalysisOptions = {},
): NarrativeAnalysis {
  const scope = options.scope ?? 'map';
  const analysed =
    scope === 'map' && !anyBoardPlayFlag(boards)
      ? boards.map((board) => ({ ...board, settings: { ...board.settings, playIncluded: true } }))
      : boards;
  let graph: NormalizedStory = { nodes: [], warnings: [] };
  const doc = buildDocument(analysed, activeBoardIndex, {
    ...options,
    settings,
    onNormalized: (normalized) => {
      graph = normalized;
    },
  });
  const excluded = new Set<string>();
  for (const board of analysed) {
    if (board.settings.playIncluded === false) for (const column of board.columns) for (const card of column.items) excluded.add(card.id);
  }
  graph = { nodes: graph.nodes, warnings: graph.warnings.filter((w) => !excluded.has(w.cardId)) };
  return {
    doc,
    graph,
    edges: buildStoryEdges(doc, graph.nodes, analysed),
    health: computeStoryHealth(doc, graph.warnings),
  };
}
