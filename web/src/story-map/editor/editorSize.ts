// The size of the card editor on the map: a remembered size within its range, else one that
// fits the card's text.
import { EDITOR_HEIGHT, EDITOR_WIDTH } from '../model/ranges';
import type { EditorSize } from '../model/types';

const clamp = (v: number, low: number, high: number) => Math.min(high, Math.max(low, v));

export function defaultEditorSize(nodeWidth: number, text: string): EditorSize {
  const width = clamp(nodeWidth, 580, 900);
  const perLine = Math.max(20, Math.floor((width - 60) / 8));
  const rows = text.split('\n').reduce((sum, line) => sum + Math.max(1, Math.ceil(line.length / perLine)), 0);
  return { width, height: clamp(rows * 24 + 160, 400, 900) };
}

export function clampEditorSize(size: EditorSize): EditorSize {
  const width = Number.isFinite(size.width) ? size.width : EDITOR_WIDTH[0];
  const height = Number.isFinite(size.height) ? size.height : EDITOR_HEIGHT[0];
  return { width: Math.round(clamp(width, EDITOR_WIDTH[0], EDITOR_WIDTH[1])), height: Math.round(clamp(height, EDITOR_HEIGHT[0], EDITOR_HEIGHT[1])) };
}

export function editorSizeOf(remembered: EditorSize | undefined, nodeWidth: number, text: string): EditorSize {
  return remembered ? clampEditorSize(remembered) : defaultEditorSize(nodeWidth, text);
}
