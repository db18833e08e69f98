export * from './colour';
export * from './derive';
export { boardColours, completeThemeSet, type BoardColours, type CompletedSet } from './complete';
export { importanceBadgeText, readableTextColor } from './readable';
export { colourWarning, type ColourWarning } from './warnings';
export { cuePalette, cuePaletteStyle } from './cues';
export { tintColour, tintStyle } from './tints';
export { boardVariables, setVariables, storyMapVariables, STORY_MAP_DEFAULTS } from './variables';
