// Settings → AI Assist: clearing the recent instructions kept on this device.
import { showToast } from '../../workspace/toasts';
import { recentStore, useRecent, type RecentStore } from './recentStore';

export function RecentSettingsSection({ t, store = recentStore, toast = showToast }: { t: (key: string) => string; store?: RecentStore; toast?: (text: string) => void }) {
  const entries = useRecent(store);
  return (
    <button
      type="button"
      className="tm-button"
      disabled={entries.length === 0}
      onClick={() => toast(t(store.clearRecent() ? 'settings.ai.recentCleared' : 'settings.ai.recentClearFailed'))}
    >
      {t('settings.ai.recentClear')}
    </button>
  );
}
