import { describe, expect, it } from 'vitest';
import { classifyAccessError, isPermissionRequiredError } from './accessErrors';
import { assetStatusKey } from './assetKeys';

describe('access errors', () => {
  it.each([
    { name: 'folder grant', error: 'permission-required: /w', kind: 'folderAccess', permission: true },
    { name: 'an Error object', error: new Error('permission-required: /w'), kind: 'folderAccess', permission: true },
    { name: 'prefixed with "Error:"', error: 'Error:  permission-required: /w', kind: 'folderAccess', permission: false },
    { name: 'download running', error: 'icloud-downloading: a.png', kind: 'downloading', permission: false },
    { name: 'offline', error: { message: 'icloud-offline: a.png' }, kind: 'offline', permission: false },
    { name: 'anything else', error: 'disk full', kind: null, permission: false },
    { name: 'not an error at all', error: 42, kind: null, permission: false },
  ])('$name', ({ error, kind, permission }) => {
    expect(classifyAccessError(error)).toBe(kind);
    expect(isPermissionRequiredError(error)).toBe(permission);
  });
});

describe('asset status keys', () => {
  it.each([
    { name: 'path handle', handle: { kind: 'path', path: '/w/N.md' } as const, key: 'path:/w/N.md|B|x/a.png' },
    {
      name: 'bookmark by its last known path',
      handle: { kind: 'bookmark', bookmarkData: 'b', displayName: 'N.md', lastKnownPath: '/w/N.md' } as const,
      key: 'bookmark:/w/N.md|B|x/a.png',
    },
    {
      name: 'bookmark by its name when the path is unknown',
      handle: { kind: 'bookmark', bookmarkData: 'b', displayName: 'N.md', lastKnownPath: '' } as const,
      key: 'bookmark:N.md|B|x/a.png',
    },
    { name: 'no handle', handle: null, key: 'path:/d/N.md|B|x/a.png' },
  ])('$name, with "\\" read as "/"', ({ handle, key }) => {
    expect(assetStatusKey(handle, '/d/N.md', 'B', 'x\\a.png')).toBe(key);
  });
});
