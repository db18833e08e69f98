// English texts of the story map's store: loading, saving, protected maps and their remedies.
import { storyMapCanvasEn } from './storyMapCanvasEn';
import { storyMapDisplayEn } from './storyMapDisplayEn';
export const storyMapEn = {
  storyMap: {
    ...storyMapCanvasEn,
    ...storyMapDisplayEn,
    loading: 'Loading Story Map…',
    saved: 'Story Map saved',
    unsaved: 'Story Map has unsaved layout changes',
    replacing: 'Preparing the layout…',
    messages: {
      recoveryOffered: 'An unsaved local layout is available. Restore it or reset to keep a recovery copy of the saved map.',
      protected:
        'The existing map has an unsupported or damaged format. A fresh preview is shown. Reset preserves the original in a recovery file.',
    },
    errors: {
      conflict: 'Story Map changed on disk. Reload it before saving.',
      bothFailed: 'The map and its recovery copy could not be saved.',
      tooManyNodes: 'The Story Map has more than 100,000 nodes and cannot be saved. Your changes are kept on this device.',
      recoveryDamaged: 'The recovery layout is damaged or unsupported. The current arrangement was kept.',
      documentChanged: 'The document changed while preparing the layout. The arrangement was kept; retry when editing is finished.',
      needsWorkspace: 'Story Map requires an open document workspace',
    },
    storage: {
      folderAccess:
        'Story Map saves its layout next to the document. Until you allow access to the document’s folder, layout changes stay on this device.',
      downloading: 'The Story Map layout is still downloading from iCloud. Reload in a moment.',
      offline: 'The Story Map layout is in iCloud and can’t be downloaded while offline. Reload when you’re back online.',
    },
    actions: {
      restoreLocal: 'Restore local layout',
      retrySaving: 'Retry saving layout',
      reload: 'Reload map',
      reset: 'Reset layout…',
      allowFolderAccess: 'Allow folder access',
    },
    resetDialog: {
      title: 'Reset layout',
      message:
        'Rebuild node positions and discard unapplied arrangement proposals? Card content and the saved project structure stay unchanged. The current arrangement is backed up first, and Layout Undo can restore it. Board visibility and card-header choices are kept.',
      confirm: 'Reset layout',
    },
  },
};
