import { describe, expect, it } from 'vitest';
import { encodeQueryPayload } from './queryPayload';
import { routeFromQuery } from './router';

const handle = { kind: 'path', path: '/docs/story.md' };
const h = encodeQueryPayload(handle);

describe('routeFromQuery', () => {
  it.each([
    { name: 'no query', search: '', role: 'workspace' },
    { name: 'document flag only', search: '?doc=1', role: 'workspace' },
    { name: 'companion beats doc', search: '?doc=1&companion=1', role: 'companion' },
    { name: 'play beats plot', search: '?plot=1&play=1', role: 'play' },
    { name: 'pdf beats composition', search: '?composition=1&pdf=1', role: 'pdf' },
    { name: 'flag without a value counts', search: '?storyGraph', role: 'storyGraph' },
    { name: 'countInspector beats composition', search: '?composition=1&countInspector=1', role: 'countInspector' },
    { name: 'export preview', search: '?exportPreview=1&payloadId=x', role: 'exportPreview' },
    { name: 'mermaid', search: '?mermaid=1', role: 'mermaid' },
    { name: 'composition', search: '?composition=1', role: 'composition' },
  ])('$name → $role', ({ search, role }) => {
    expect(routeFromQuery(search).role).toBe(role);
  });

  it('gives a document window its handle, restore state and session', () => {
    const restore = { activeBoard: 2, focusedColumnIndex: 1, focusedItemIndex: null };
    const session = { handle: { kind: 'path', path: '/s.session.json' } };
    const route = routeFromQuery(
      `?doc=1&handle=${h}&readOnly=1&restore=${encodeQueryPayload(restore)}&session=${encodeQueryPayload(session)}`,
    );
    expect(route).toEqual({
      role: 'workspace',
      props: { initialHandle: handle, initialReadOnly: true, initialRestoreState: restore, initialActiveSession: session },
    });
  });

  it.each([
    { name: 'readOnly=true is not read-only', search: `?doc=1&handle=${h}&readOnly=true`, readOnly: false },
    { name: 'readOnly=1 is read-only', search: `?doc=1&handle=${h}&readOnly=1`, readOnly: true },
  ])('$name', ({ search, readOnly }) => {
    const route = routeFromQuery(search);
    expect(route.role === 'workspace' && route.props.initialReadOnly).toBe(readOnly);
  });

  it.each([
    { name: 'without doc', search: `?handle=${h}` },
    { name: 'undecodable', search: '?doc=1&handle=%%%' },
    { name: 'not a handle', search: `?doc=1&handle=${encodeQueryPayload({ kind: 'path', path: '  ' })}` },
  ])('ignores a handle $name', ({ search }) => {
    const route = routeFromQuery(search);
    expect(route.role === 'workspace' && route.props.initialHandle).toBeFalsy();
  });

  it('gives the composition window its handle and target', () => {
    const target = { boardIndex: 0, boardName: 'Act I', columnIndex: 1, columnName: 'Scenes' };
    const route = routeFromQuery(`?composition=1&handle=${h}&target=${encodeQueryPayload(target)}&parent=main`);
    expect(route).toEqual({ role: 'composition', props: { initialHandle: handle, initialTarget: target } });
  });
});
