// The board's Zen display, kept per document and board: how the composition shows the column,
// apart from how the board itself shows it. Unset values follow the document.
import { COUNT_MODES, COUNT_SCOPES, DEFAULT_CARD_VIEW_OPTIONS, DEFAULT_READ_VIEW_OPTIONS, type CardSyntax, type CardViewOptions, type CountMode, type CountScope, type ReadViewOptions } from '../document';
import { EMBED_DISPLAY_CYCLE, TAG_VISIBILITY_CYCLE } from '../view-options/options';
import { readScoped, writeScoped, type CompositionScope } from './preferences';

export const ZEN_DISPLAY_KEY = 'kanban_zen_display';

export interface ZenDisplay {
  /** Card view options changed for Zen, over the document's. */
  cards: Partial<CardViewOptions>;
  read: Partial<ReadViewOptions>;
  readMode: boolean;
  defaultSyntax?: CardSyntax;
  collapsed: boolean;
  countMode?: CountMode;
  countScope?: CountScope;
  toolbarVisible: boolean;
}

const SYNTAXES: readonly CardSyntax[] = ['markdown', 'fountain', 'raw'];
const STRING_VALUES: Record<string, readonly string[]> = {
  tagVisibility: TAG_VISIBILITY_CYCLE,
  pdfDisplay: EMBED_DISPLAY_CYCLE,
  mermaidDisplay: EMBED_DISPLAY_CYCLE,
  plotDisplay: EMBED_DISPLAY_CYCLE,
  audioDisplay: EMBED_DISPLAY_CYCLE,
};

function record(value: unknown): Record<string, unknown> {
  return value && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : {};
}

/** Only the options this build knows, each with a value of its kind. */
function options<T extends object>(value: unknown, known: T): Partial<T> {
  const out: Record<string, unknown> = {};
  for (const [key, v] of Object.entries(record(value))) {
    if (!Object.prototype.hasOwnProperty.call(known, key)) continue;
    const allowed = STRING_VALUES[key];
    if (allowed ? typeof v === 'string' && allowed.includes(v) : typeof v === 'boolean') out[key] = v;
  }
  return out as Partial<T>;
}

function oneOf<T extends string>(value: unknown, values: readonly T[]): T | undefined {
  return typeof value === 'string' && (values as readonly string[]).includes(value) ? (value as T) : undefined;
}

function stored(scope: CompositionScope): Record<string, unknown> {
  try {
    return record(JSON.parse(readScoped(ZEN_DISPLAY_KEY, scope) ?? '{}'));
  } catch {
    return {};
  }
}

export function readZenDisplay(scope: CompositionScope): ZenDisplay {
  const raw = stored(scope);
  return {
    cards: options<CardViewOptions>(raw.cards, DEFAULT_CARD_VIEW_OPTIONS),
    read: options<ReadViewOptions>(raw.read, DEFAULT_READ_VIEW_OPTIONS),
    readMode: raw.readMode === true,
    defaultSyntax: oneOf(raw.defaultSyntax, SYNTAXES),
    collapsed: raw.collapsed === true,
    countMode: oneOf(raw.countMode, COUNT_MODES),
    countScope: oneOf(raw.countScope, COUNT_SCOPES),
    toolbarVisible: raw.toolbarVisible === true,
  };
}

/** Writes the display with the change; an undefined value goes back to following the document. */
export function writeZenDisplay(scope: CompositionScope, display: ZenDisplay): void {
  const out: Record<string, unknown> = { ...stored(scope), ...display };
  for (const key of Object.keys(out)) if (out[key] === undefined) delete out[key];
  writeScoped(ZEN_DISPLAY_KEY, scope, JSON.stringify(out));
}
