// Card outlines by story type: arrows for choices, starts and endings, rounded corners for the
// other story types.
export type CardShape = 'rect' | 'rounded' | 'choice' | 'start' | 'ending';

export function shapeOf(storyType: string | null): CardShape {
  if (storyType === 'choice') return 'choice';
  if (storyType === 'start') return 'start';
  if (storyType === 'ending') return 'ending';
  if (storyType === null || storyType === 'standard' || storyType === 'scene') return 'rect';
  return 'rounded';
}

export function arrowDepth(width: number, height: number): number {
  return Math.max(0, Math.min(32, width * 0.12, height * 0.4));
}

export function cornerRadius(width: number, height: number): number {
  return Math.max(0, Math.min(16, width / 2, height / 2));
}

/** A clip path for the shape at the given size; null for a plain rectangle. */
export function clipPathOf(shape: CardShape, width: number, height: number): string | null {
  const d = arrowDepth(width, height);
  const mid = height / 2;
  switch (shape) {
    case 'choice':
      return `polygon(0 0, ${width - d}px 0, ${width}px ${mid}px, ${width - d}px ${height}px, 0 ${height}px, ${d}px ${mid}px)`;
    case 'start':
      return `polygon(0 0, ${width - d}px 0, ${width}px ${mid}px, ${width - d}px ${height}px, 0 ${height}px)`;
    case 'ending':
      return `polygon(${d}px 0, ${width}px 0, ${width}px ${height}px, ${d}px ${height}px, 0 ${mid}px)`;
    default:
      return null;
  }
}
