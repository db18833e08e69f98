// Focus dimming: everything but the focused card or column fades, by the writer's intensity.
import type { DocumentWindowState } from '../document-state';
import type { FocusMode } from '../document-state/viewPreferences';

/** Intensity 20 … 90 as the dimming level of the style sheets. */
export function focusDimmingLevel(intensity: number): number {
  const i = Math.min(90, Math.max(20, Number.isFinite(intensity) ? intensity : 60));
  const a = (i - 20) / 70;
  return Math.min(1.1, 0.2 + 0.7 * a + 0.2 * a * a);
}

export interface DimmingInputs {
  hasBoard: boolean;
  focusMode: FocusMode;
  /** The focused column is shown in a read view of its own. */
  focusedColumnInReadView: boolean;
  mainPanelActive: boolean;
  boardReadViewShown: boolean;
  storyMapActive: boolean;
  itemFocused: boolean;
}

export function effectiveFocusMode(mode: FocusMode, focusedColumnInReadView: boolean): FocusMode {
  return mode === 'card' && focusedColumnInReadView ? 'column' : mode;
}

export function isDimmingActive(inputs: DimmingInputs): boolean {
  const mode = effectiveFocusMode(inputs.focusMode, inputs.focusedColumnInReadView);
  return (
    inputs.hasBoard &&
    mode !== 'off' &&
    inputs.mainPanelActive &&
    !inputs.boardReadViewShown &&
    !inputs.storyMapActive &&
    (mode === 'column' || inputs.itemFocused)
  );
}

/** Saturation and brightness of dimmed chrome, and the overlay of dimmed columns and cards. */
export function dimmedChrome(level: number) {
  return {
    saturate: Math.max(0.28, 1 - level * 0.58),
    brightness: Math.max(0.58, 1 - level * 0.38),
    overlayOpacity: level * 0.62,
  };
}

export function dimmingInputsOf(state: DocumentWindowState, storyMapActive = false): DimmingInputs {
  const board = state.boards[state.activeBoard];
  const column = board?.columns[state.focusedColumnIndex];
  return {
    hasBoard: !!state.documentHandle && !!board,
    focusMode: state.focusMode,
    focusedColumnInReadView: !!column && state.readView.activeColumns.includes(column.id),
    mainPanelActive: state.activePanel === 'main',
    boardReadViewShown: state.readView.active,
    storyMapActive,
    itemFocused: state.focusedItemIndex !== null,
  };
}
