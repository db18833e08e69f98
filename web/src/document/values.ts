// Small value cleaners shared by the settings normalisers: each takes an untrusted value
// (from YAML or from a settings update) and answers a clean value or the given fallback.

export type RawRecord = Record<string, unknown>;

export function isRecord(value: unknown): value is RawRecord {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** A record with no prototype, so user-chosen keys such as "constructor" are plain keys. */
export function emptyRecord<T>(): Record<string, T> {
  return Object.create(null) as Record<string, T>;
}

export function ownValue(record: unknown, key: string): unknown {
  if (!isRecord(record) || !Object.prototype.hasOwnProperty.call(record, key)) return undefined;
  return record[key];
}

/** The first of the given keys that the record holds (snake_case first, then the older or camelCase names). */
export function pick(record: unknown, ...keys: string[]): unknown {
  for (const key of keys) {
    const value = ownValue(record, key);
    if (value !== undefined) return value;
  }
  return undefined;
}

export function hasAnyKey(record: unknown, ...keys: string[]): boolean {
  return keys.some((key) => ownValue(record, key) !== undefined);
}

export function cleanBool(value: unknown, fallback: boolean): boolean {
  return typeof value === 'boolean' ? value : fallback;
}

/** True only for a real `true`; everything else is false. */
export function isTrue(value: unknown): boolean {
  return value === true;
}

/** A finite number, or a text that holds only a number. */
export function toNumber(value: unknown): number | null {
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  if (typeof value === 'string') {
    const text = value.trim();
    if (!/^[+-]?(\d+\.?\d*|\.\d+)(e[+-]?\d+)?$/i.test(text)) return null;
    const parsed = Number(text);
    return Number.isFinite(parsed) ? parsed : null;
  }
  return null;
}

export function clamp(value: number, min: number, max: number): number {
  return Math.min(max, Math.max(min, value));
}

/** A number (or numeric text) taken to the nearest integer and clamped. */
export function cleanInteger(value: unknown, min: number, max: number, fallback: number): number {
  const parsed = toNumber(value);
  return parsed === null ? fallback : clamp(Math.round(parsed), min, max);
}

/** A number (or numeric text) taken to the nearest multiple of `step` and clamped. */
export function cleanStepped(
  value: unknown,
  step: number,
  min: number,
  max: number,
  fallback: number,
): number {
  const parsed = toNumber(value);
  if (parsed === null) return fallback;
  const rounded = Math.round(parsed / step) * step;
  // Undo the float noise of the multiplication so 1.1 stays 1.1 and not 1.1000000000000001.
  return clamp(Number(rounded.toFixed(6)), min, max);
}

export function cleanEnum<T extends string>(
  value: unknown,
  allowed: readonly T[],
  fallback: T,
): T {
  return typeof value === 'string' && (allowed as readonly string[]).includes(value)
    ? (value as T)
    : fallback;
}

export function cleanEnumLoose<T extends string>(
  value: unknown,
  allowed: readonly T[],
  fallback: T,
): T {
  return typeof value === 'string'
    ? cleanEnum(value.trim().toLowerCase(), allowed, fallback)
    : fallback;
}

export function cleanNonBlankText(value: unknown, fallback: string): string {
  return typeof value === 'string' && value.trim() !== '' ? value.trim() : fallback;
}

export function cleanOptionalName(value: unknown): string | null {
  return typeof value === 'string' && value.trim() !== '' ? value.trim() : null;
}

const hexColour = /^#(?:[0-9a-f]{6}|[0-9a-f]{8})$/i;
const hexColour6 = /^#[0-9a-f]{6}$/i;

/** `#rrggbb` or `#rrggbbaa`. */
export function isHexColour(value: unknown): value is string {
  return typeof value === 'string' && hexColour.test(value.trim());
}

export function cleanHexColour(value: unknown, fallback: string): string {
  return isHexColour(value) ? value.trim() : fallback;
}

export function isHexColour6(value: unknown): value is string {
  return typeof value === 'string' && hexColour6.test(value.trim());
}

/** Texts of a list, trimmed, without blanks and non-texts. */
export function cleanTextList(value: unknown): string[] | null {
  if (!Array.isArray(value)) return null;
  return value
    .filter((entry): entry is string => typeof entry === 'string')
    .map((entry) => entry.trim())
    .filter((entry) => entry !== '');
}

export function sameJson(a: unknown, b: unknown): boolean {
  return JSON.stringify(a) === JSON.stringify(b);
}
