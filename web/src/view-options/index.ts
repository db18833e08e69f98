// How cards look: the view-options menu of the board and read view, the text-display choices,
// the read view's body and its palette commands.
export * from './options';
export { viewOptionsReducer, isViewOptionsAction, VIEW_OPTIONS_ACTION_TYPES, type ViewOptionsAction } from './viewOptionsReducer';
