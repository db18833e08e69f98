// Errors of file work that the user can resolve: a folder grant, a download still running, or
// no network for a file in the cloud.
import type { AccessErrorKind } from './types';

function messageOf(error: unknown): string {
  if (typeof error === 'string') return error;
  if (error && typeof error === 'object' && typeof (error as { message?: unknown }).message === 'string')
    return (error as { message: string }).message;
  return String(error);
}

export function isPermissionRequiredError(error: unknown): boolean {
  return messageOf(error).startsWith('permission-required:');
}

export function classifyAccessError(error: unknown): AccessErrorKind | null {
  const message = messageOf(error).replace(/^Error:\s*/, '');
  if (message.startsWith('permission-required:')) return 'folderAccess';
  if (message.startsWith('icloud-downloading:')) return 'downloading';
  if (message.startsWith('icloud-offline:')) return 'offline';
  return null;
}
