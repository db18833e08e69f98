// The side panel of boards, the board title and the jump bar.
export { SidePanel, type SidePanelProps } from './SidePanel';
export { JumpBar } from './JumpBar';
export { BoardTitle } from './BoardTitle';
export { requestBoardRename } from './boardRename';
export { BoardAssetFolderRenameDialog } from './BoardAssetFolderRenameDialog';
export { BOARD_PANEL_ADD_REQUEST, BOARD_ACTIVATED_EVENT } from './boardActions';
export { boardBadge, boardGlyph, optimizedPanelWidth, focusAfterDelete, compactNumber } from './panelModel';
