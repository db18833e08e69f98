// A viewer window's page follows its payload's theme and names itself in the title bar.
import { useEffect } from 'react';
import { setWindowTitle } from '../bridge/windows';

export function useWindowChrome(theme: 'light' | 'dark', title: string): void {
  useEffect(() => {
    document.documentElement.classList.toggle('dark', theme === 'dark');
    document.title = title;
    void setWindowTitle(title).catch(() => undefined);
  }, [theme, title]);
}
