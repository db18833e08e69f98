// Menus and dialogs on Radix primitives with our look, shared by the workspace's features.
export { Menu, type MenuProps } from './Menu';
export { Dialog, ConfirmDialog, type DialogProps, type ConfirmDialogProps } from './Dialog';
export { FloatingPanel, FloatingPanelTitle, type FloatingPanelProps } from './FloatingPanel';
export { ModalSurface, DialogTitle, DialogDescription, focusInitial, returnFocus, type ModalSurfaceProps } from './ModalSurface';
export * from './menuTypes';
export { placePopover, pointRect, WINDOW_MARGIN, type Placement, type PlacementRequest, type PlacementResult, type Rect } from './placement';
export { typeahead, EMPTY_TYPEAHEAD, TYPEAHEAD_WINDOW_MS, type TypeaheadState } from './typeahead';
export { isTextField, focusableWithin } from './textFields';
export { ToolbarMenu, type ToolbarMenuEntry, type ToolbarMenuProps } from './ToolbarMenu';
export { SectionedContextMenu, type ContextMenuEntry, type ContextMenuSection, type SectionedContextMenuProps } from './SectionedContextMenu';
