// Node ids as the side file accepts them, and the null-prototype records they key.
import type { Keyed } from './types';

export const ROOT = '$root';
export const MAX_NODES = 100_000;
const ID_PATTERN = /^[A-Za-z0-9_-]{1,100}$/;
const RESERVED = new Set(['__proto__', 'constructor', 'prototype']);

export function isValidId(value: unknown): value is string {
  return typeof value === 'string' && ID_PATTERN.test(value) && !RESERVED.has(value);
}

export function keyed<T>(): Keyed<T> {
  return Object.create(null) as Keyed<T>;
}

/** The own member `id` of a record, never one inherited from a prototype. */
export function own<T>(record: Keyed<T> | undefined | null, id: string): T | undefined {
  if (!record || !Object.prototype.hasOwnProperty.call(record, id)) return undefined;
  return record[id];
}

export function hasOwn(record: object | undefined | null, id: string): boolean {
  return !!record && Object.prototype.hasOwnProperty.call(record, id);
}

/** A null-prototype copy of a record. */
export function copyKeyed<T>(record: Keyed<T> | undefined): Keyed<T> {
  const copy = keyed<T>();
  if (record) for (const id of Object.keys(record)) copy[id] = record[id]!;
  return copy;
}

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}
