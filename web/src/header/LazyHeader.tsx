// The header loaded with the first document, so the welcome screen starts without it.
import { lazy, Suspense, useState } from 'react';
import type { HeaderProps } from './Header';
import { timingMark } from '../timing/userTiming';

let loading: Promise<typeof import('./Header')> | null = null;
let loaded: typeof import('./Header') | null = null;

/** Starts loading the header's code (once), so the first document does not wait for it. */
export function preloadHeader(): Promise<unknown> {
  loading ??= import('./Header').then((m) => {
    timingMark('tessmarch:header-code');
    return (loaded = m);
  }).catch((error: unknown) => {
    loading = null;
    throw error;
  });
  return loading;
}

const Loaded = lazy(() => preloadHeader().then(() => loading!).then((m) => ({ default: m.Header })));

export function Header(props: HeaderProps) {
  // Code already here is drawn at once: a lazy component suspends on its first draw even then,
  // and the page waits a while before it shows what follows a fallback. Chosen once per mount.
  const [ready] = useState(() => loaded);
  return (
    <Suspense fallback={<div className="app-header" aria-hidden="true" />}>
      {ready ? <ready.Header {...props} /> : <Loaded {...props} />}
    </Suspense>
  );
}
