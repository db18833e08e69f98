// How cards look: the view-options menu of the board and read view, the text-display choices,
// the read view's body and its palette commands.
export * from './options';
export { viewOptionsReducer, isViewOptionsAction, VIEW_OPTIONS_ACTION_TYPES, type ViewOptionsAction } from './viewOptionsReducer';
export { ViewOptionsMenu, type ViewOptionsMenuProps, type ViewOptionsTab } from './ViewOptionsMenu';
export { TextDisplayOptions, type TextDisplayOptionsProps } from './TextDisplayOptions';
export { OptionCycle, OptionToggle } from './OptionControls';
export { ReadViewBody, windowReadScope, type ReadViewBodyProps } from './ReadViewBody';
export * from './readViewContent';
export * from './readCommands';
