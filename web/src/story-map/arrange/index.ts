// Arranging the map: pure operations from one layout to the next, and the pending structure.
export * from './geometry';
export { readingOrder, documentOrder, containerReadingOrder, keepReadingOrder, arrangedContainers } from './readingOrder';
export { growFrames, makeRoom } from './frames';
export { dropContainer, moveNodes, isReturn } from './move';
export { resizeFrame, setFrameSize, checkFrameSize, minimumFrame, autoHeight, headerHeight, type ResizeEdges } from './resize';
export { fitAreas, realign, contentFit, ALIGN_DEFAULTS, INVALID_ALIGNMENT, FIT_ERRORS, type AlignSettings } from './fit';
export { planChanges, hasPending, PLAN_ERRORS, type MapPlan } from './plan';
export { applyPlan, discardStructure, settledLayout, type ApplyDocument, type ApplyOutcome } from './apply';
export { pendingIn } from './pending';
export { planSetOrder, layoutAfterSetOrder, setOrderDestinations, SET_ORDER_ERRORS, type SetOrderPlan } from './setOrder';
