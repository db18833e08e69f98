// The header loaded with the first document, so the welcome screen starts without it.
import { lazy, Suspense } from 'react';
import type { HeaderProps } from './Header';

const Loaded = lazy(() => import('./Header').then((m) => ({ default: m.Header })));

export function Header(props: HeaderProps) {
  return (
    <Suspense fallback={<div className="app-header" aria-hidden="true" />}>
      <Loaded {...props} />
    </Suspense>
  );
}
