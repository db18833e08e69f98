// The page follows the window's view preferences and document: UI scale, interface font, theme,
// language and the pointer-or-keyboard mode.
import { useEffect } from 'react';
import { useStore } from 'zustand';
import type { DocumentSession } from '../document-state';
import { normaliseLanguage, switchLanguage } from '../i18n';
import { keyMeansKeyboard } from './interactionMode';
import { useBoardTheme } from '../theme/useBoardTheme';
import { interfaceFontStack } from '../theme/fonts';

export { interfaceFontStack };

export function usePageAttributes(session: DocumentSession): void {
  const scale = useStore(session.store, (s) => s.appViewScale);
  const font = useStore(session.store, (s) => s.uiFontFamily);
  const theme = useStore(session.store, (s) => s.theme);
  const language = useStore(session.store, (s) => s.settings.language);
  useBoardTheme(session);

  useEffect(() => {
    const root = document.documentElement;
    root.style.setProperty('--app-ui-scale', String(scale));
    return () => root.style.setProperty('--app-ui-scale', '1');
  }, [scale]);

  useEffect(() => {
    const root = document.documentElement;
    root.style.setProperty('--font-sans', interfaceFontStack(font));
    return () => {
      root.style.removeProperty('--font-sans');
    };
  }, [font]);

  useEffect(() => {
    document.documentElement.classList.toggle('dark', theme === 'dark');
  }, [theme]);

  useEffect(() => {
    const normalised = normaliseLanguage(language);
    if (normalised) void switchLanguage(normalised);
  }, [language]);

  useEffect(() => {
    const root = document.documentElement;
    root.dataset.interactionMode = 'pointer';
    // Written only when it changes: pointer moves and keys come many times a second.
    const pointer = () => {
      if (root.dataset.interactionMode !== 'pointer') root.dataset.interactionMode = 'pointer';
    };
    const key = (event: KeyboardEvent) => {
      if (keyMeansKeyboard(event) && root.dataset.interactionMode !== 'keyboard') root.dataset.interactionMode = 'keyboard';
    };
    window.addEventListener('pointerdown', pointer, true);
    window.addEventListener('pointermove', pointer, true);
    window.addEventListener('keydown', key, true);
    return () => {
      window.removeEventListener('pointerdown', pointer, true);
      window.removeEventListener('pointermove', pointer, true);
      window.removeEventListener('keydown', key, true);
    };
  }, []);
}
