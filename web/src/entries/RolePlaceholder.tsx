import { useTranslation } from 'react-i18next';
import type { WindowRole } from '../windows/labels';

// Stands in for a window's view until that view exists.
export function RolePlaceholder({ role }: { role: WindowRole }) {
  const { t } = useTranslation();
  return (
    <main className="role-placeholder">
      <p>{t('window.placeholder', { name: t(`window.roles.${role}`) })}</p>
    </main>
  );
}
