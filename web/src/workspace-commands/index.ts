// The machinery behind the board's commands: command requests, the card clipboard, batch edits,
// long presses and the routing of native paste, undo and redo.
export * from './commandRequests';
export * from './cardClipboard';
export * from './cardActions';
export * from './cardReferences';
export * from './cardEditors';
export * from './nativeRouting';
export { useLongPress, LONG_PRESS_DELAY_MS, LONG_PRESS_TOLERANCE_PX, type LongPressOptions, type LongPressPoint } from './useLongPress';
export { useNativeEditRouting } from './useNativeEditRouting';
