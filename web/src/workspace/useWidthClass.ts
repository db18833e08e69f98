// Follows the width class of the page's root element.
import { useEffect, useState } from 'react';
import { widthClassOf, type WidthClass } from './presentation';

function rootElement(): HTMLElement {
  return document.getElementById('root') ?? document.body;
}

export function useWidthClass(): WidthClass {
  const [widthClass, setWidthClass] = useState<WidthClass>(() =>
    widthClassOf(rootElement().getBoundingClientRect().width || window.innerWidth),
  );
  useEffect(() => {
    const root = rootElement();
    const measure = () => setWidthClass(widthClassOf(root.getBoundingClientRect().width || window.innerWidth));
    if (typeof ResizeObserver === 'function') {
      const observer = new ResizeObserver(measure);
      observer.observe(root);
      return () => observer.disconnect();
    }
    window.addEventListener('resize', measure);
    return () => window.removeEventListener('resize', measure);
  }, []);
  return widthClass;
}
