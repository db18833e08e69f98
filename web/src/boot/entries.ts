// Each role's entry is its own chunk, so a window loads only the code of its role.
import { lazy, type ComponentType } from 'react';
import type { BootRole } from './router';

type Entry = ComponentType<any>;

export const ROLE_ENTRIES: Record<BootRole, () => Promise<{ default: Entry }>> = {
  workspace: () => import('../entries/App'),
  companion: () => import('../entries/CompanionApp'),
  play: () => import('../entries/PlayApp'),
  plot: () => import('../entries/PlotApp'),
  pdf: () => import('../entries/PdfApp'),
  mermaid: () => import('../entries/MermaidApp'),
  storyGraph: () => import('../entries/StoryGraphApp'),
  exportPreview: () => import('../entries/ExportPreviewApp'),
  countInspector: () => import('../entries/CountInspectorApp'),
  composition: () => import('../entries/CompositionApp'),
};

export function lazyEntry(role: BootRole) {
  return lazy(ROLE_ENTRIES[role]);
}
