// The column rename field: the name followed by the column's flags as tokens, and what a commit
// of the edited text changes.
import { parseColumnHeading, type Column } from '../../document';

export function renameFieldText(column: Pick<Column, 'name' | 'countView' | 'play'>): string {
  let text = column.name;
  if (column.countView !== undefined) text += column.countView ? ' ::count_view' : ' ::no_count_view';
  if (column.play !== undefined) text += column.play ? ' ::play' : ' ::no_play';
  return text;
}

export interface RenamePlan {
  /** The heading text to hand to the rename action, or null when nothing changes. */
  heading: string | null;
  name: string;
  playChanged: boolean;
}

/** Reads trailing tokens from the end (the last of each kind wins); any other token ends the scan. */
export function planColumnRename(column: Pick<Column, 'name' | 'tint' | 'countView' | 'play'>, edited: string): RenamePlan {
  const parsed = parseColumnHeading(edited.trim());
  if (parsed.name === '') return { heading: null, name: column.name, playChanged: false };
  const nameChanged = parsed.name !== column.name;
  const tintChanged = parsed.tint !== null && parsed.tint !== column.tint;
  const countChanged = parsed.countView !== undefined && parsed.countView !== column.countView;
  const playChanged = parsed.play !== undefined && parsed.play !== column.play;
  if (!nameChanged && !tintChanged && !countChanged && !playChanged) return { heading: null, name: column.name, playChanged: false };
  return { heading: edited.trim(), name: parsed.name, playChanged };
}

/** The rename action a commit of the edited text dispatches, or null when nothing changes. */
export function columnRenameAction(
  column: Pick<Column, 'name' | 'tint' | 'countView' | 'play'>,
  at: { boardIndex: number; columnIndex: number },
  edited: string,
): { type: 'RENAME_COLUMN'; boardIndex: number; columnIndex: number; name: string } | null {
  const plan = planColumnRename(column, edited);
  return plan.heading === null ? null : { type: 'RENAME_COLUMN', ...at, name: plan.heading };
}
