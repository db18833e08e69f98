// The active board's colours as style variables on the page: both sets always, so switching
// between light and dark needs no recomputation.
import { useEffect, useMemo } from 'react';
import { useStore } from 'zustand';
import type { DocumentSession } from '../document-state';
import { boardColours } from './complete';
import { boardVariables } from './variables';
import './theme.css';

export function useBoardTheme(session: DocumentSession): void {
  const theme = useStore(session.store, (s) => s.boards[s.activeBoard]?.settings.theme ?? null);
  const variables = useMemo(() => {
    const colours = boardColours(theme);
    // Never fatal: an unreadable stored colour leaves that mode on the default set.
    for (const error of colours.errors) console.warn(error);
    return boardVariables(colours, theme);
  }, [theme]);
  useEffect(() => {
    const root = document.documentElement;
    for (const [name, value] of Object.entries(variables)) root.style.setProperty(name, value);
    return () => {
      for (const name of Object.keys(variables)) root.style.removeProperty(name);
    };
  }, [variables]);
}
