// KaTeX's style sheet is large; it is loaded the first time a card shows mathematics.
import { useEffect } from 'react';

let requested: Promise<unknown> | null = null;

export function mayContainMath(text: string): boolean {
  return text.includes('$');
}

export function useKatexStyles(text: string): void {
  const wanted = mayContainMath(text);
  useEffect(() => {
    if (wanted && !requested) requested = import('katex/dist/katex.min.css').catch(() => (requested = null));
  }, [wanted]);
}
