// Asking every document window which project files it holds and which of them are unsaved,
// before a duplicate or rename goes ahead.
import { v4 as uuid } from 'uuid';
import { emit, listen } from '../bridge';
import { listWindowLabels } from '../bridge/windows';
import { normalizeProjectPath } from './paths';

export const PROJECT_FILES_QUERY_EVENT = 'project-files:query';
export const PROJECT_FILES_RESPONSE_EVENT = 'project-files:response';
export const PROJECT_FILES_CHANGED_EVENT = 'project-files:changed';
export const PROJECT_QUERY_LIMIT_MS = 2000;

export const NO_RESPONSE = 'A project window did not respond. Close it or wait for it to finish loading, then retry.';

export function isDocumentWindowLabel(label: string): boolean {
  return label === 'main' || label.startsWith('doc-');
}

export interface ProjectWindowsReport {
  open: Set<string>;
  dirty: Set<string>;
  error: string | null;
}

const texts = (value: unknown): string[] => (Array.isArray(value) ? value.filter((v): v is string => typeof v === 'string') : []);

export async function queryProjectWindows(kind: 'duplicate' | 'rename', paths: readonly string[]): Promise<ProjectWindowsReport> {
  const requestId = uuid();
  const expected = new Set((await listWindowLabels()).filter(isDocumentWindowLabel));
  const answered = new Set<string>();
  const report: ProjectWindowsReport = { open: new Set(), dirty: new Set(), error: null };
  let settle: () => void = () => undefined;
  const allIn = new Promise<void>((resolve) => {
    settle = resolve;
  });
  const complete = () => [...expected].every((label) => answered.has(label));
  const stop = listen<Record<string, unknown> | null>(PROJECT_FILES_RESPONSE_EVENT, (payload, sender) => {
    if (!payload || payload.requestId !== requestId) return;
    // The answer counts for the window that sent it, as the shell stamps it; a payload claiming
    // another window's label could hide that window's open or unsaved files.
    if (payload.label !== sender) return;
    answered.add(sender);
    for (const path of texts(payload.paths)) report.open.add(normalizeProjectPath(path));
    for (const path of texts(payload.dirtyPaths)) report.dirty.add(normalizeProjectPath(path));
    if (report.error === null && typeof payload.error === 'string' && payload.error !== '') report.error = payload.error;
    if (complete()) settle();
  });
  let timer: ReturnType<typeof setTimeout> | undefined;
  try {
    await emit(PROJECT_FILES_QUERY_EVENT, { requestId, kind, paths: [...paths] });
    if (!complete())
      await Promise.race([allIn, new Promise<void>((resolve) => (timer = setTimeout(resolve, PROJECT_QUERY_LIMIT_MS)))]);
  } finally {
    if (timer !== undefined) clearTimeout(timer);
    stop();
  }
  if (!complete()) throw new Error(NO_RESPONSE);
  return report;
}
