// How a connection's caption is drawn on the map: short enough to sit on the curve, with
// the full text and the automatic caption one hover away.

export const CAPTION_LIMIT = 32;

/** The caption cut to 32 characters, the last of them "…" when anything was cut. */
export function shortCaption(text: string): string {
  const chars = [...text];
  return chars.length <= CAPTION_LIMIT ? text : `${chars.slice(0, CAPTION_LIMIT - 1).join('')}…`;
}

/** The tooltip: the full caption, and the automatic one when a custom caption replaces it. */
export function captionTooltip(label: string, automaticLabel?: string, customCaption?: string): string {
  if (customCaption === undefined || automaticLabel === undefined || automaticLabel === '' || automaticLabel === label) return label;
  return `${label}\n${automaticLabel}`;
}
