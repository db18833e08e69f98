// Opens the settings dialog on the application menu's settings item, its shortcut and
// `open-settings` requests, which may name the category to show.
import { useEffect, useState } from 'react';
import { listen } from '../bridge';
import { useCommandContribution } from '../command-palette/contributions';
import { matchesShortcut } from '../shortcuts';
import { OPEN_SETTINGS_EVENT } from '../workspace/useHelpToggle';
import { isCategoryKey, type CategoryKey } from './categories';
import { settingsCommands } from './paletteCommands';
import { SettingsModal } from './SettingsModal';
import { bindStoryExportDestinations } from './storyExportBinding';

bindStoryExportDestinations();

export const NATIVE_SETTINGS_EVENT = 'native-settings';

/** Asks this window to open its settings, on `section` when given. */
export function openSettings(section?: CategoryKey): void {
  window.dispatchEvent(new CustomEvent(OPEN_SETTINGS_EVENT, { detail: section ? { section } : undefined }));
}

export function SettingsHost({ enabled }: { enabled: boolean }) {
  const [request, setRequest] = useState<{ section: CategoryKey | null; n: number } | null>(null);
  useCommandContribution('settings', settingsCommands(openSettings), enabled);
  useEffect(() => {
    if (!enabled) {
      setRequest(null);
      return;
    }
    const open = (section: CategoryKey | null) => setRequest((was) => ({ section, n: (was?.n ?? 0) + 1 }));
    const onRequest = (event: Event) => {
      const detail = (event as CustomEvent<unknown>).detail;
      const section = detail && typeof detail === 'object' ? (detail as { section?: unknown }).section : undefined;
      open(isCategoryKey(section) ? section : null);
    };
    const onKey = (event: KeyboardEvent) => {
      if (!matchesShortcut(event, 'openSettings')) return;
      event.preventDefault();
      open(null);
    };
    window.addEventListener(OPEN_SETTINGS_EVENT, onRequest);
    window.addEventListener('keydown', onKey);
    const stop = listen(NATIVE_SETTINGS_EVENT, () => open(null));
    return () => {
      window.removeEventListener(OPEN_SETTINGS_EVENT, onRequest);
      window.removeEventListener('keydown', onKey);
      stop();
    };
  }, [enabled]);
  return (
    <SettingsModal
      open={request !== null}
      initialSection={request?.section ?? null}
      sectionRequest={request?.n}
      onClose={() => setRequest(null)}
    />
  );
}
