// Ask every window a question and gather the answers that arrive within a fixed wait.
import { emit, listen } from '../bridge';
import { newRequestId } from './labels';

export const IDENTITY_WAIT_MS = 300;

export async function askAllWindows<A extends { requestId?: unknown }>(
  requestEvent: string,
  responseEvent: string,
  waitMs: number = IDENTITY_WAIT_MS,
): Promise<A[]> {
  const requestId = newRequestId();
  const answers: A[] = [];
  // Listen before asking: a fast window may answer before emit returns.
  const stop = listen<A>(responseEvent, (payload) => {
    if (payload && typeof payload === 'object' && payload.requestId === requestId) answers.push(payload);
  });
  try {
    await emit(requestEvent, { requestId }).catch(() => undefined);
    await new Promise<void>((resolve) => setTimeout(resolve, waitMs));
  } finally {
    stop();
  }
  return answers;
}

// Paths compared between windows: slashes unified, blanks cut, no trailing slash except the root.
export function normaliseDocumentPath(path: unknown): string {
  if (typeof path !== 'string') return '';
  let p = path.replace(/\\/g, '/').trim();
  while (p.length > 1 && p.endsWith('/')) p = p.slice(0, -1);
  return p;
}
