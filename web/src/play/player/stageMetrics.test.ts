import { describe, expect, it } from 'vitest';
import { draggedTextboxHeight, stageMetrics, textboxTopPercent } from './stageMetrics';

describe('stageMetrics', () => {
  it.each([
    [{}, { textboxHeight: 0.26, textboxYAlign: 1, dialogueX: 0.14, dialogueWidth: 0.72 }],
    // pixels of the 1920 × 1080 stage: heights by 1080, x and widths by 1920
    [{ textbox_height: 270, dialogue_xpos: 480, dialogue_width: 960 }, { textboxHeight: 0.25, textboxYAlign: 1, dialogueX: 0.25, dialogueWidth: 0.5 }],
    [{ textbox_height: 0.3, textbox_yalign: 0.5, dialogue_xpos: 1, dialogue_width: 0.6 }, { textboxHeight: 0.3, textboxYAlign: 0.5, dialogueX: 1, dialogueWidth: 0.6 }],
  ])('reads %j', (gui, expected) => {
    expect(stageMetrics(gui)).toEqual(expected);
  });

  it('places the textbox top by its alignment, never above 3 %', () => {
    expect(textboxTopPercent(0.26, 1)).toBeCloseTo(71);
    expect(textboxTopPercent(0.26, 0)).toBe(3);
    expect(textboxTopPercent(0.95, 1)).toBe(3);
  });

  it('clamps a dragged height to 0.12 … 0.85 of the stage', () => {
    expect(draggedTextboxHeight(700, 100, 1000)).toBeCloseTo(0.4);
    expect(draggedTextboxHeight(1090, 100, 1000)).toBe(0.12);
    expect(draggedTextboxHeight(0, 100, 1000)).toBe(0.85);
  });
});
