// Composition windows: one per target, reused when a window already shows the same target.
import type { DocumentHandle } from '../bridge';
import { encodeQueryPayload } from '../boot/queryPayload';
import { handlePath } from '../document-handle';
import { translate } from '../i18n';
import { createAppWindow } from './createAppWindow';
import { askAllWindows, normaliseDocumentPath } from './identity';
import { compositionWindowLabel, currentWindowLabel } from './labels';
import { requireSeparateWindows } from './platform';
import { bringWindowToFront } from './raise';

export interface CompositionTarget {
  workspace?: boolean;
  boardIndex: number;
  boardName: string;
  columnIndex: number;
  columnName: string;
}

interface CompositionAnswer {
  requestId?: unknown;
  label?: unknown;
  documentPath?: unknown;
  workspace?: unknown;
  boardName?: unknown;
  columnName?: unknown;
}

export const COMPOSITION_HEIGHT = 900;
export const COMPOSITION_MIN = { width: 480, height: 500 };

export function compositionWindowWidth(textScale: unknown): number {
  const scale = typeof textScale === 'number' && Number.isFinite(textScale) ? textScale : 1;
  return Math.round(Math.min(1400, Math.max(760, scale * 940)));
}

export function answerMatchesTarget(
  answer: CompositionAnswer,
  documentPath: string,
  target: CompositionTarget,
  self: string,
): boolean {
  if (typeof answer.label !== 'string' || answer.label === self) return false;
  if (normaliseDocumentPath(answer.documentPath) !== documentPath) return false;
  const workspace = Boolean(target.workspace);
  if (Boolean(answer.workspace) !== workspace) return false;
  if (workspace) return true;
  return answer.boardName === target.boardName && answer.columnName === target.columnName;
}

export async function openCompositionWindow(
  handle: DocumentHandle,
  target: CompositionTarget,
  options: { textScale?: number } = {},
): Promise<string | null> {
  if (!requireSeparateWindows('openCompositionWindow')) return null;
  const self = currentWindowLabel();
  const path = normaliseDocumentPath(handlePath(handle));
  if (path !== '') {
    const answers = await askAllWindows<CompositionAnswer>(
      'composition-window:identity-request',
      'composition-window:identity-response',
    );
    const reuse = answers.find((a) => answerMatchesTarget(a, path, target, self));
    if (reuse) {
      await bringWindowToFront(reuse.label as string);
      return reuse.label as string;
    }
  }

  const label = compositionWindowLabel(self);
  const created = await createAppWindow({
    label,
    role: 'composition',
    query: {
      composition: '1',
      handle: encodeQueryPayload(handle),
      target: encodeQueryPayload(target),
      parent: self,
    },
    title: translate('window.roles.composition'),
    width: compositionWindowWidth(options.textScale),
    height: COMPOSITION_HEIGHT,
    minWidth: COMPOSITION_MIN.width,
    minHeight: COMPOSITION_MIN.height,
    placement: { kind: 'center' },
    acceptFirstMouse: true,
    preventOverflow: true,
  });
  return created ? label : null;
}
