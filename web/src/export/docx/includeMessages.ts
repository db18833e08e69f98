// The writer's message for an include that stopped an export.
import type { IncludeResolutionError } from '../../cross-file';

type Translate = (key: string, values?: Record<string, unknown>) => string;

export function includeErrorMessage(error: IncludeResolutionError, t: Translate): string {
  const path = error.targetDocumentPath ?? '';
  switch (error.code) {
    case 'include-root-unsaved':
      return t('crossFile.includes.rootUnsaved');
    case 'include-invalid-path':
      return t('crossFile.includes.invalidPath');
    case 'include-read-failed':
      return t('crossFile.includes.readFailed', { path });
    case 'include-invalid-document':
      return t('crossFile.includes.invalidDocument', { path });
    case 'include-cycle':
      return t('crossFile.includes.cycle', { chain: error.chain.join(' -> ') });
  }
}
