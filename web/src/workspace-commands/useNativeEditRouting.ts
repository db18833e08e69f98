// Installs the native Paste, Undo and Redo routing for the window's document.
import { useEffect, useRef } from 'react';
import { useDocumentSession } from '../document-state';
import { installNativeEditRouting, type NativeRoutingContext } from './nativeRouting';

export function useNativeEditRouting(options: Partial<Omit<NativeRoutingContext, 'dispatch'>> = {}): void {
  const session = useDocumentSession();
  const latest = useRef(options);
  latest.current = options;
  useEffect(
    () =>
      installNativeEditRouting({
        dispatch: session.dispatch,
        readClipboardText: () => latest.current.readClipboardText?.() ?? navigator.clipboard?.readText?.() ?? Promise.resolve(null),
        openAddEditorColumnId: () => latest.current.openAddEditorColumnId?.() ?? null,
        onUnclaimedPaste: latest.current.onUnclaimedPaste ? () => latest.current.onUnclaimedPaste?.() : undefined,
      }),
    [session],
  );
}
