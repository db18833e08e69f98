// The tools of one connection, for the bar above the canvas and the connection's context menu.
import { Eye, PenLine, Unlink, type LucideIcon } from 'lucide-react';

export interface EdgeToolActions {
  editable: boolean;
  removable: boolean;
  onCaption(): void;
  onDisconnect(): void;
  onReveal(): void;
}

export interface EdgeTool {
  id: 'caption' | 'disconnect' | 'reveal';
  label: string;
  icon: LucideIcon;
  disabled: boolean;
  run(): void;
}

export function edgeTools(actions: EdgeToolActions, t: (key: string) => string): EdgeTool[] {
  return [
    { id: 'caption', label: t('storyTools.connect.editCaption'), icon: PenLine, disabled: !actions.editable, run: actions.onCaption },
    { id: 'disconnect', label: t('storyTools.connect.disconnect'), icon: Unlink, disabled: !actions.editable || !actions.removable, run: actions.onDisconnect },
    { id: 'reveal', label: t('storyTools.connect.reveal'), icon: Eye, disabled: false, run: actions.onReveal },
  ];
}
