// A column's header: the drag handle with the name, the card and word counts, the rename field
// and the tool buttons (folded into one menu when the column is very narrow, and otherwise those
// that do not fit beside the start of the name).
import { useLayoutEffect, useRef, useState, type HTMLAttributes, type KeyboardEvent, type MouseEvent } from 'react';
import { useTranslation } from 'react-i18next';
import { EllipsisIcon, type LucideIcon } from '../icons';
import { FILE_DRAFT_EDITOR_ATTRIBUTE } from '../shortcuts';
import { finishNameOnKey } from './nameFieldKeys';
import { useColumnDragHandle } from './SortableColumnFrame';
import { useHeaderToolFit } from './useHeaderToolFit';

export interface ColumnTool {
  id: string;
  label: string;
  icon: LucideIcon;
  onClick: (anchor: HTMLElement) => void;
  /** Right-click, long press, ArrowDown or Shift+F10 open the tool's options. */
  onOptions?: (anchor: HTMLElement) => void;
  disabled?: boolean;
  pressed?: boolean;
}

export interface ColumnHeaderProps {
  name: string;
  visibleCount: number;
  countText: string;
  compact: boolean;
  narrowText: boolean;
  tools: ColumnTool[];
  renaming: { initial: string } | null;
  onStartRename: () => void;
  onCommitRename: (text: string) => void;
  onCancelRename: () => void;
  /** Opens the menu of the tools that are not in the header. */
  onOpenActions: (anchor: HTMLElement, tools: ColumnTool[]) => void;
  /** The grip's drag listeners; by default those of the column frame around the header. */
  dragHandle?: HTMLAttributes<HTMLElement>;
  dragHandleRef?: (node: HTMLElement | null) => void;
}

function RenameField({ initial, onCommit, onCancel }: { initial: string; onCommit: (text: string) => void; onCancel: () => void }) {
  const { t } = useTranslation();
  const [value, setValue] = useState(initial);
  const field = useRef<HTMLInputElement>(null);
  const done = useRef(false);
  useLayoutEffect(() => {
    field.current?.focus();
    field.current?.select();
  }, []);
  const finish = (commit: boolean) => {
    if (done.current) return;
    done.current = true;
    if (commit) onCommit(value);
    else onCancel();
  };
  return (
    <input
      ref={field}
      className="board-column-rename"
      aria-label={t('column.rename')}
      value={value}
      {...{ [FILE_DRAFT_EDITOR_ATTRIBUTE]: '' }}
      onChange={(e) => setValue(e.target.value)}
      onKeyDown={(e) => {
        if (e.nativeEvent.isComposing) return;
        finishNameOnKey(e, finish);
        e.stopPropagation();
      }}
      onBlur={() => finish(true)}
    />
  );
}

function ToolButton({ tool }: { tool: ColumnTool }) {
  const options = tool.onOptions;
  return (
    <button
      type="button"
      className="board-column-tool"
      aria-label={tool.label}
      title={tool.label}
      aria-pressed={tool.pressed}
      disabled={tool.disabled}
      data-tool={tool.id}
      onClick={(e) => tool.onClick(e.currentTarget)}
      onContextMenu={
        options
          ? (e: MouseEvent<HTMLButtonElement>) => {
              e.preventDefault();
              e.stopPropagation();
              options(e.currentTarget);
            }
          : undefined
      }
      onKeyDown={
        options
          ? (e: KeyboardEvent<HTMLButtonElement>) => {
              if (e.key === 'ArrowDown' || (e.key === 'F10' && e.shiftKey)) {
                e.preventDefault();
                e.stopPropagation();
                options(e.currentTarget);
              }
            }
          : undefined
      }
    >
      <tool.icon className="board-column-tool-icon" aria-hidden="true" />
    </button>
  );
}

export function ColumnHeader(props: ColumnHeaderProps) {
  const { t } = useTranslation();
  const header = useRef<HTMLDivElement>(null);
  const frameHandle = useColumnDragHandle();
  const fit = useHeaderToolFit(
    header,
    props.tools.map((tool) => tool.id),
    `${props.name}\n${props.countText}\n${props.visibleCount}\n${props.renaming ? 'renaming' : ''}\n${props.narrowText}`,
  );
  const inline = props.compact ? [] : props.tools.slice(0, fit);
  const folded = props.compact ? props.tools : props.tools.slice(fit);
  return (
    <div ref={header} className={props.narrowText ? 'board-column-header board-column-header-small' : 'board-column-header'}>
      <div ref={props.dragHandleRef ?? frameHandle?.ref} className="board-column-title" {...(props.dragHandle ?? frameHandle?.props)} onDoubleClick={props.onStartRename} data-column-drag-handle="">
        {props.renaming ? (
          <RenameField initial={props.renaming.initial} onCommit={props.onCommitRename} onCancel={props.onCancelRename} />
        ) : (
          <h3 className="board-column-name" title={props.name}>
            {props.name}
          </h3>
        )}
        <span className="board-column-count" aria-label={t('common.cardCount', { count: props.visibleCount })}>
          {props.countText ? <span className="board-column-words">{props.countText} · </span> : null}
          {props.visibleCount}
        </span>
      </div>
      <div className="board-column-tools" role="toolbar" aria-label={t('column.tools.label')}>
        {inline.map((tool) => (
          <ToolButton key={tool.id} tool={tool} />
        ))}
        {folded.length > 0 ? (
          <button
            type="button"
            className="board-column-tool"
            aria-label={t('column.tools.actions')}
            title={t('column.tools.actions')}
            aria-haspopup="menu"
            data-header-actions=""
            onClick={(e) => props.onOpenActions(e.currentTarget, folded)}
          >
            <EllipsisIcon className="board-column-tool-icon" aria-hidden="true" />
          </button>
        ) : null}
      </div>
    </div>
  );
}
