// The "+" at the end of the columns that opens a name field for a new column.
import { useEffect, useLayoutEffect, useRef, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { FILE_DRAFT_EDITOR_ATTRIBUTE } from '../shortcuts';
import { announceDraftEditor, onOtherDraftEditor } from './draftSync';
import { finishNameOnKey } from './nameFieldKeys';

export interface AddColumnSlotProps {
  boardId: string;
  width: number;
  compact: boolean;
  disabled: boolean;
  onAdd: (name: string) => void;
  /** Left and Right on the button move to the neighbouring column. */
  onNeighbour: (direction: 'left' | 'right') => void;
}

export const ADD_COLUMN_TRIGGER = 'data-add-column-trigger';

function NameField({ boardId, width, onDone }: { boardId: string; width: number; onDone: (name: string | null) => void }) {
  const { t } = useTranslation();
  const [name, setName] = useState('');
  const field = useRef<HTMLInputElement>(null);
  const latest = useRef(name);
  latest.current = name;
  const finished = useRef(false);
  const finish = (add: boolean) => {
    if (finished.current) return;
    finished.current = true;
    const trimmed = latest.current.trim();
    onDone(add && trimmed !== '' ? trimmed : null);
  };
  useLayoutEffect(() => field.current?.focus(), []);
  useEffect(() => {
    const owner = `add-column:${boardId}`;
    announceDraftEditor(owner);
    return onOtherDraftEditor(owner, () => finish(true));
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [boardId]);
  return (
    <input
      ref={field}
      className="board-add-column-field"
      style={{ width }}
      value={name}
      aria-label={t('common.addColumn')}
      placeholder={t('columnsContainer.columnNamePlaceholder')}
      {...(name.trim() !== '' ? { [FILE_DRAFT_EDITOR_ATTRIBUTE]: '' } : {})}
      onChange={(e) => setName(e.target.value)}
      onKeyDown={(e) => finishNameOnKey(e, finish)}
      onBlur={() => finish(true)}
    />
  );
}

export function AddColumnSlot(props: AddColumnSlotProps) {
  const { t } = useTranslation();
  const [adding, setAdding] = useState(false);
  const button = useRef<HTMLButtonElement>(null);
  if (adding)
    return (
      <div className="board-add-column">
        <NameField
          boardId={props.boardId}
          width={props.width}
          onDone={(name) => {
            setAdding(false);
            if (name !== null) props.onAdd(name);
            else requestAnimationFrame(() => button.current?.focus());
          }}
        />
      </div>
    );
  return (
    <div className="board-add-column">
      <button
        ref={button}
        type="button"
        className="board-add-column-button"
        style={{ width: props.compact ? 40 : 48 }}
        aria-label={t('common.addColumn')}
        title={t('common.addColumn')}
        disabled={props.disabled}
        {...{ [ADD_COLUMN_TRIGGER]: '' }}
        onClick={() => setAdding(true)}
        onFocus={(e) => e.currentTarget.scrollIntoView?.({ block: 'nearest', inline: 'nearest' })}
        onKeyDown={(e) => {
          if (e.key === 'ArrowLeft' || e.key === 'ArrowRight') {
            e.preventDefault();
            props.onNeighbour(e.key === 'ArrowLeft' ? 'left' : 'right');
          }
        }}
      >
        +
      </button>
    </div>
  );
}
