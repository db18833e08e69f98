// The columns container's layout class by window width.
export type LayoutClass = 'wide' | 'medium' | 'compact';

export function layoutClassFor(windowWidth: number): LayoutClass {
  if (windowWidth >= 1400) return 'wide';
  if (windowWidth >= 960) return 'medium';
  return 'compact';
}
