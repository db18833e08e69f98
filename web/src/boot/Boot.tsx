import { StrictMode, Suspense, useMemo } from 'react';
import { createRoot } from 'react-dom/client';
import { I18nextProvider, useTranslation } from 'react-i18next';
import { bootLanguage, i18n, initialWorkspaceLanguage, initTranslations } from '../i18n';
import { lazyEntry } from './entries';
import { currentWindowLabel } from '../bridge/windows';
import { recoveredWindow } from '../document-state/windowRecovery';
import { routeFromQuery, withRecovery, type BootRoute } from './router';

function Loading() {
  const { t } = useTranslation();
  return <p className="boot-loading">{t('window.loading')}</p>;
}

export function RoleRoot({ route }: { route: BootRoute }) {
  const Entry = useMemo(() => lazyEntry(route.role), [route.role]);
  return (
    <I18nextProvider i18n={i18n}>
      <Suspense fallback={<Loading />}>
        <Entry {...route.props} />
      </Suspense>
    </I18nextProvider>
  );
}

export function boot(rootElement: HTMLElement | null, search: string = location.search): void {
  const route = withRecovery(routeFromQuery(search), recoveredWindow(currentWindowLabel(), search));
  // Texts must be ready before the first render. Workspace windows start in the language last
  // taken from a document; every other window in the browser's.
  const instance = initTranslations(route.role === 'workspace' ? initialWorkspaceLanguage() : bootLanguage());
  document.documentElement.lang = instance.language;
  if (!rootElement) return;
  createRoot(rootElement).render(
    <StrictMode>
      <RoleRoot route={route} />
    </StrictMode>,
  );
}
