// Where the textbox and the dialogue column sit on the stage, from the document's `gui` values.
// Values above 1 are pixels of a 1920 × 1080 stage; the rest are fractions of the stage.

export interface StageMetrics {
  textboxHeight: number;
  textboxYAlign: number;
  dialogueX: number;
  dialogueWidth: number;
}

const REFERENCE_WIDTH = 1920;
const REFERENCE_HEIGHT = 1080;

function read(gui: Readonly<Record<string, number>>, key: string, fallback: number, reference: number | null): number {
  const value = gui[key];
  if (typeof value !== 'number' || !Number.isFinite(value)) return fallback;
  return reference !== null && value > 1 ? value / reference : value;
}

export function stageMetrics(gui: Readonly<Record<string, number>>): StageMetrics {
  return {
    textboxHeight: read(gui, 'textbox_height', 0.26, REFERENCE_HEIGHT),
    // Alignments are fractions by their nature.
    textboxYAlign: read(gui, 'textbox_yalign', 1, null),
    dialogueX: read(gui, 'dialogue_xpos', 0.14, REFERENCE_WIDTH),
    dialogueWidth: read(gui, 'dialogue_width', 0.72, REFERENCE_WIDTH),
  };
}

/** The textbox's top edge, in percent of the stage height. */
export function textboxTopPercent(height: number, align: number): number {
  return Math.max(3, 3 + (100 - height * 100 - 6) * align);
}

export const MIN_TEXTBOX_HEIGHT = 0.12;
export const MAX_TEXTBOX_HEIGHT = 0.85;

/** The height a drag of the textbox's top edge asks for: pointer to stage bottom, clamped. */
export function draggedTextboxHeight(pointerY: number, stageTop: number, stageHeight: number): number {
  if (stageHeight <= 0) return MIN_TEXTBOX_HEIGHT;
  const share = (stageTop + stageHeight - pointerY) / stageHeight;
  return Math.min(MAX_TEXTBOX_HEIGHT, Math.max(MIN_TEXTBOX_HEIGHT, share));
}
