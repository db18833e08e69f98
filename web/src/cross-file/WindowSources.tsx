// The cross-file sources of a workspace window, opening other documents the way the window does.
import { useEffect, useMemo, useRef, type ReactNode } from 'react';
import { currentWindowLabel } from '../windows/labels';
import { useDocumentSession } from '../document-state';
import { FILE_DRAFT_EDITOR_ATTRIBUTE } from '../shortcuts';
import { listenForProjectFilesQueries } from './projectFiles';
import { useDocumentNavigator } from '../workspace/DocumentNavigator';
import { showToast } from '../workspace/toasts';
import { CrossFileProvider } from './CrossFileProvider';
import type { SourceOpeners } from './openSource';

export function WindowCrossFileSources(props: { children?: ReactNode }) {
  const navigator = useDocumentNavigator();
  const session = useDocumentSession();
  const latest = useRef(navigator);
  latest.current = navigator;
  useEffect(
    () =>
      listenForProjectFilesQueries({
        session,
        label: currentWindowLabel(),
        // Every document on the back stack counts: going back would open it again.
        backStack: () => latest.current.backEntries,
        sessionDocuments: () => latest.current.sessionDocuments,
        isEditingCard: () => document.querySelector(`[${FILE_DRAFT_EDITOR_ATTRIBUTE}]`) !== null,
      }),
    [session],
  );
  const { navigatesInternally, openDocument } = navigator;
  const openers = useMemo<SourceOpeners>(
    () => ({
      navigatesInternally,
      openInPlace: (handle, linkId) => openDocument(handle, { linkId, stackBehavior: 'push' }),
      notify: (text) => void showToast(text),
    }),
    [navigatesInternally, openDocument],
  );
  return <CrossFileProvider openers={openers}>{props.children}</CrossFileProvider>;
}
