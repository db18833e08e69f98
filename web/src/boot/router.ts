// Which role this window plays, decided once from the page's query.
import type { DocumentHandle } from '../bridge';
import { isDocumentHandle } from '../document-handle';
import type { RecoveredWindow } from '../document-state/windowRecovery';
import { decodeQueryPayloadValue } from './queryPayload';

export type BootRole =
  | 'workspace'
  | 'companion'
  | 'play'
  | 'plot'
  | 'pdf'
  | 'mermaid'
  | 'storyGraph'
  | 'exportPreview'
  | 'countInspector'
  | 'composition';

// The first flag present wins; `doc` only counts when none of these is there.
export const ROLE_FLAGS = [
  'companion',
  'play',
  'plot',
  'pdf',
  'mermaid',
  'storyGraph',
  'exportPreview',
  'countInspector',
  'composition',
] as const;

export interface AppProps {
  initialHandle?: DocumentHandle;
  initialReadOnly?: boolean;
  initialRestoreState?: unknown;
  initialActiveSession?: unknown;
  /** The page was loaded again after it ended unexpectedly. */
  recovered?: RecoveredWindow;
}

export interface CompositionAppProps {
  initialHandle?: DocumentHandle;
  initialTarget?: unknown;
}

export type BootRoute =
  | { role: 'workspace'; props: AppProps }
  | { role: 'composition'; props: CompositionAppProps }
  | { role: Exclude<BootRole, 'workspace' | 'composition'>; props: Record<string, never> };

function handleFrom(params: URLSearchParams): DocumentHandle | undefined {
  const value = decodeQueryPayloadValue(params.get('handle'));
  return isDocumentHandle(value) ? value : undefined;
}

export function routeFromQuery(search: string): BootRoute {
  const params = new URLSearchParams(search);
  const flag = ROLE_FLAGS.find((f) => params.has(f));
  if (flag === 'composition') {
    return {
      role: 'composition',
      props: {
        initialHandle: handleFrom(params),
        initialTarget: decodeQueryPayloadValue(params.get('target')),
      },
    };
  }
  if (flag) return { role: flag, props: {} };

  const props: AppProps = { initialReadOnly: params.get('readOnly') === '1' };
  if (params.has('doc')) {
    props.initialHandle = handleFrom(params);
    props.initialRestoreState = decodeQueryPayloadValue(params.get('restore'));
    props.initialActiveSession = decodeQueryPayloadValue(params.get('session'));
  }
  return { role: 'workspace', props };
}

/**
 * A workspace window loaded again after its page ended: it reopens the document it showed (a
 * document window's own query already names it).
 */
export function withRecovery(route: BootRoute, recovered: RecoveredWindow | null): BootRoute {
  if (route.role !== 'workspace' || !recovered) return route;
  const props: AppProps = { ...route.props, recovered };
  if (!props.initialHandle && recovered.handle) {
    props.initialHandle = recovered.handle;
    props.initialReadOnly = recovered.readOnly;
  }
  return { role: 'workspace', props };
}
