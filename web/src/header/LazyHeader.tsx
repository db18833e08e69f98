// The header loaded with the first document, so the welcome screen starts without it.
import { lazy, Suspense } from 'react';
import type { HeaderProps } from './Header';

let loading: Promise<typeof import('./Header')> | null = null;

/** Starts loading the header's code (once), so the first document does not wait for it. */
export function preloadHeader(): Promise<unknown> {
  loading ??= import('./Header').catch((error: unknown) => {
    loading = null;
    throw error;
  });
  return loading;
}

const Loaded = lazy(() => preloadHeader().then(() => loading!).then((m) => ({ default: m.Header })));

export function Header(props: HeaderProps) {
  return (
    <Suspense fallback={<div className="app-header" aria-hidden="true" />}>
      <Loaded {...props} />
    </Suspense>
  );
}
