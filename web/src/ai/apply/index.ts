// Applying accepted AI proposals: the checks, the line diff and the one door to the document.
export * from './failure';
export * from './lineDiff';
export { replaceProse, readAsCard, isPlainText, carryLineComments } from './proseOnly';
export * from './storyChecks';
export * from './roundTrip';
export { applyActions, isEditable, type DocumentDispatch, type DocumentReducer } from './applyActions';
export * from './applyProposal';
export * from './editorHandOff';
