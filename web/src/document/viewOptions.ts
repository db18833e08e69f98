// Read-view and card-view options: the document-wide records and the per-column overrides.
import { emptyRecord, isRecord, pick, type RawRecord } from './values';

export type EmbedDisplay = 'off' | 'badge' | 'embed';
export type TagVisibility = 'all' | 'free' | 'none';

export interface ReadViewOptions {
  showTags: boolean;
  showDates: boolean;
  showImportance: boolean;
  showImages: boolean;
  pdfDisplay: EmbedDisplay;
  mermaidDisplay: EmbedDisplay;
  plotDisplay: EmbedDisplay;
  audioDisplay: EmbedDisplay;
  renderMarkdown: boolean;
  renderFountain: boolean;
  rawMode: boolean;
  showSeparators: boolean;
  skipEmptyColumns: boolean;
  flattenInstances: boolean;
}

export interface CardViewOptions {
  tagVisibility: TagVisibility;
  showDates: boolean;
  showImportance: boolean;
  showImages: boolean;
  pdfDisplay: EmbedDisplay;
  mermaidDisplay: EmbedDisplay;
  plotDisplay: EmbedDisplay;
  audioDisplay: EmbedDisplay;
  renderMarkdown: boolean;
  renderFountain: boolean;
  rawMode: boolean;
}

type ValueKind = 'bool' | 'display' | 'tagVisibility';

interface OptionField<T> {
  field: keyof T & string;
  key: string;
  kind: ValueKind;
}

const sharedTail = [
  { field: 'showDates', key: 'show_dates', kind: 'bool' },
  { field: 'showImportance', key: 'show_importance', kind: 'bool' },
  { field: 'showImages', key: 'show_images', kind: 'bool' },
  { field: 'pdfDisplay', key: 'pdf_display', kind: 'display' },
  { field: 'mermaidDisplay', key: 'mermaid_display', kind: 'display' },
  { field: 'plotDisplay', key: 'plot_display', kind: 'display' },
  { field: 'audioDisplay', key: 'audio_display', kind: 'display' },
  { field: 'renderMarkdown', key: 'render_markdown', kind: 'bool' },
  { field: 'renderFountain', key: 'render_fountain', kind: 'bool' },
  { field: 'rawMode', key: 'raw_mode', kind: 'bool' },
] as const;

const readViewFields: readonly OptionField<ReadViewOptions>[] = [
  { field: 'showTags', key: 'show_tags', kind: 'bool' },
  ...sharedTail,
  { field: 'showSeparators', key: 'show_separators', kind: 'bool' },
  { field: 'skipEmptyColumns', key: 'skip_empty_columns', kind: 'bool' },
  { field: 'flattenInstances', key: 'flatten_instances', kind: 'bool' },
];

const cardViewFields: readonly OptionField<CardViewOptions>[] = [
  { field: 'tagVisibility', key: 'tag_visibility', kind: 'tagVisibility' },
  ...sharedTail,
];

export const DEFAULT_READ_VIEW_OPTIONS: Readonly<ReadViewOptions> = Object.freeze({
  showTags: true,
  showDates: true,
  showImportance: true,
  showImages: true,
  pdfDisplay: 'badge',
  mermaidDisplay: 'badge',
  plotDisplay: 'badge',
  audioDisplay: 'embed',
  renderMarkdown: true,
  renderFountain: true,
  rawMode: false,
  showSeparators: true,
  skipEmptyColumns: false,
  flattenInstances: false,
});

export const DEFAULT_CARD_VIEW_OPTIONS: Readonly<CardViewOptions> = Object.freeze({
  tagVisibility: 'all',
  showDates: true,
  showImportance: true,
  showImages: true,
  pdfDisplay: 'badge',
  mermaidDisplay: 'badge',
  plotDisplay: 'badge',
  audioDisplay: 'embed',
  renderMarkdown: true,
  renderFountain: true,
  rawMode: false,
});

function cleanValue(kind: ValueKind, value: unknown): unknown {
  switch (kind) {
    case 'bool':
      return typeof value === 'boolean' ? value : undefined;
    case 'display':
      return value === 'off' || value === 'badge' || value === 'embed' ? value : undefined;
    case 'tagVisibility':
      if (value === true) return 'all';
      if (value === false) return 'none';
      return value === 'all' || value === 'free' || value === 'none' ? value : undefined;
  }
}

function normalizeFull<T extends object>(
  raw: unknown,
  fields: readonly OptionField<T>[],
  fallback: T,
): T {
  const result = { ...fallback } as RawRecord;
  for (const field of fields) {
    const value = cleanValue(field.kind, pick(raw, field.key, field.field));
    if (value !== undefined) result[field.field] = value;
  }
  return result as T;
}

function normalizePartial<T extends object>(raw: unknown, fields: readonly OptionField<T>[]): Partial<T> {
  const result: RawRecord = {};
  for (const field of fields) {
    const value = cleanValue(field.kind, pick(raw, field.key, field.field));
    if (value !== undefined) result[field.field] = value;
  }
  return result as Partial<T>;
}

/** The YAML form: every key in order, `raw_mode` only when true. */
function writeFull<T extends object>(options: T, fields: readonly OptionField<T>[]): RawRecord {
  const out: RawRecord = {};
  for (const field of fields) {
    const value = (options as RawRecord)[field.field];
    if (field.field === 'rawMode' && value !== true) continue;
    out[field.key] = value;
  }
  return out;
}

/** The YAML form of a column override: only the keys that differ from the document's options. */
function writeDifferences<T extends object>(
  partial: Partial<T>,
  base: T,
  fields: readonly OptionField<T>[],
): RawRecord | null {
  const out: RawRecord = {};
  for (const field of fields) {
    const value = (partial as RawRecord)[field.field];
    if (value !== undefined && value !== (base as RawRecord)[field.field]) out[field.key] = value;
  }
  return Object.keys(out).length > 0 ? out : null;
}

function normalizeColumnMap<T extends object>(
  raw: unknown,
  fields: readonly OptionField<T>[],
): Record<string, Partial<T>> {
  const result = emptyRecord<Partial<T>>();
  if (!isRecord(raw)) return result;
  for (const [name, value] of Object.entries(raw)) {
    if (!isRecord(value)) continue;
    const partial = normalizePartial(value, fields);
    if (Object.keys(partial).length > 0) result[name] = partial;
  }
  return result;
}

export const normalizeReadViewOptions = (
  raw: unknown,
  fallback: ReadViewOptions = DEFAULT_READ_VIEW_OPTIONS,
): ReadViewOptions => normalizeFull(raw, readViewFields, fallback);

export const normalizeCardViewOptions = (
  raw: unknown,
  fallback: CardViewOptions = DEFAULT_CARD_VIEW_OPTIONS,
): CardViewOptions => normalizeFull(raw, cardViewFields, fallback);

export const normalizeColumnReadViewOptions = (raw: unknown) =>
  normalizeColumnMap(raw, readViewFields);

export const normalizeColumnCardViewOptions = (raw: unknown) =>
  normalizeColumnMap(raw, cardViewFields);

export const readViewOptionsToYaml = (options: ReadViewOptions) => writeFull(options, readViewFields);
export const cardViewOptionsToYaml = (options: CardViewOptions) => writeFull(options, cardViewFields);

export const readViewOverrideToYaml = (
  partial: Partial<ReadViewOptions>,
  base: ReadViewOptions,
) => writeDifferences(partial, base, readViewFields);

export const cardViewOverrideToYaml = (
  partial: Partial<CardViewOptions>,
  base: CardViewOptions,
) => writeDifferences(partial, base, cardViewFields);

export function cardViewOptionsAreDefault(options: CardViewOptions): boolean {
  return cardViewFields.every(
    (field) => options[field.field] === DEFAULT_CARD_VIEW_OPTIONS[field.field],
  );
}
