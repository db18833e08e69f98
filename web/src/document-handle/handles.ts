// Helpers over document handles. Each accepts a missing handle and never throws.
import type { DocumentHandle } from '../bridge';

type MaybeHandle = DocumentHandle | null | undefined;

export function isDocumentHandle(value: unknown): value is DocumentHandle {
  if (!value || typeof value !== 'object') return false;
  const v = value as Record<string, unknown>;
  if (v.kind === 'path') return typeof v.path === 'string' && v.path.trim() !== '';
  if (v.kind === 'bookmark')
    return (
      typeof v.bookmarkData === 'string' &&
      typeof v.displayName === 'string' &&
      typeof v.lastKnownPath === 'string'
    );
  return false;
}

export function pathHandle(path: string): DocumentHandle {
  return { kind: 'path', path };
}

function lastSegment(text: string): string {
  const parts = text.split(/[/\\]/);
  return parts[parts.length - 1] ?? '';
}

export function handleFileName(handle: MaybeHandle): string {
  if (!handle) return '';
  return lastSegment(handle.kind === 'path' ? handle.path : handle.displayName);
}

export function handleDisplayPath(handle: MaybeHandle): string {
  if (!handle) return '';
  if (handle.kind === 'path') return handle.path;
  return handle.displayName !== '' ? handle.displayName : handle.lastKnownPath;
}

export function handlePath(handle: MaybeHandle): string {
  if (!handle) return '';
  return handle.kind === 'path' ? handle.path : handle.lastKnownPath;
}

// The key that per-document interface state and storage entries are filed under.
export function handleDocumentKey(handle: MaybeHandle): string {
  if (!handle) return '';
  if (handle.kind === 'path') return `path:${handle.path}`;
  const name = handle.lastKnownPath !== '' ? handle.lastKnownPath : handle.displayName;
  return name === '' ? '' : `bookmark:${name}`;
}

export function sameDocumentHandle(a: MaybeHandle, b: MaybeHandle): boolean {
  if (!a || !b || a.kind !== b.kind) return false;
  if (a.kind === 'path') return a.path === (b as typeof a).path;
  return a.bookmarkData === (b as typeof a).bookmarkData;
}

// Dialogs may answer with file URLs; a handle always carries a plain path.
export function fileUrlToPath(text: string): string {
  if (!text.startsWith('file://')) return text;
  try {
    return decodeURIComponent(new URL(text).pathname);
  } catch {
    if (text.toLowerCase().startsWith('file://localhost')) return text.slice('file://localhost'.length);
    return text.slice('file://'.length);
  }
}

export interface PlatformFlags {
  ios: boolean;
}

export function handleSupportsStoryMap(handle: MaybeHandle, platform: PlatformFlags): boolean {
  if (!handle) return false;
  if (platform.ios) return true;
  return handle.kind === 'path';
}
