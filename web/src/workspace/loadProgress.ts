// The progress shown while a large document opens. One store per page, so one overlay per window.
import { createStore } from 'zustand/vanilla';

/** A document of this many characters or more shows its loading progress. */
export const LARGE_DOCUMENT_CHARACTERS = 1_500_000;

export type LoadPhase = 'reading' | 'parsing' | 'rendering';
export const LOAD_PHASES: readonly LoadPhase[] = ['reading', 'parsing', 'rendering'];

export interface LoadProgress {
  active: boolean;
  phase: LoadPhase;
  documentName: string;
  /** The document's length in characters, once known. */
  bytes: number | null;
}

const idle: LoadProgress = { active: false, phase: 'reading', documentName: '', bytes: null };

export const loadProgressStore = createStore<LoadProgress>()(() => idle);

export function isLargeDocument(text: string): boolean {
  return text.length >= LARGE_DOCUMENT_CHARACTERS;
}

export function showLoadProgress(documentName: string, bytes: number | null = null, phase: LoadPhase = 'reading'): void {
  loadProgressStore.setState({ active: true, phase, documentName, bytes }, true);
}

export function setLoadPhase(phase: LoadPhase, bytes?: number | null): void {
  const state = loadProgressStore.getState();
  loadProgressStore.setState({ ...state, active: true, phase, bytes: bytes === undefined ? state.bytes : bytes }, true);
}

export function hideLoadProgress(): void {
  loadProgressStore.setState(idle, true);
}

/** Characters shown as MB with one decimal from 1 MB up, else as whole KB. */
export function formatLoadSize(bytes: number): string {
  const mb = bytes / 1024 / 1024;
  if (mb >= 1) return `${mb.toFixed(1)} MB`;
  return `${Math.round(bytes / 1024)} KB`;
}
