// An inline name field of the panel: selected on opening, Enter or leaving commits, Escape
// cancels; opening asks other inline editors to commit, and their opening commits this one.
import { useEffect, useRef } from 'react';
import { announceDraftEditor, onOtherDraftEditor } from '../board/draftSync';
import { FILE_DRAFT_EDITOR_ATTRIBUTE } from '../shortcuts';

export interface NameFieldProps {
  owner: string;
  initial: string;
  label: string;
  placeholder?: string;
  className?: string;
  onCommit: (value: string) => void;
  onCancel: () => void;
}

export function NameField(props: NameFieldProps) {
  const ref = useRef<HTMLInputElement>(null);
  const done = useRef(false);
  const latest = useRef(props);
  latest.current = props;
  const commit = () => {
    if (done.current) return;
    done.current = true;
    latest.current.onCommit(ref.current?.value ?? '');
  };
  useEffect(() => {
    announceDraftEditor(props.owner);
    ref.current?.focus();
    ref.current?.select();
    return onOtherDraftEditor(props.owner, () => commit());
    // The owner names one editing session.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [props.owner]);
  return (
    <input
      ref={ref}
      className={props.className ?? 'side-panel-field'}
      defaultValue={props.initial}
      aria-label={props.label}
      placeholder={props.placeholder}
      {...{ [FILE_DRAFT_EDITOR_ATTRIBUTE]: '' }}
      onKeyDown={(event) => {
        if (event.nativeEvent.isComposing) return;
        event.stopPropagation();
        if (event.key === 'Enter') {
          event.preventDefault();
          commit();
        } else if (event.key === 'Escape') {
          event.preventDefault();
          done.current = true;
          latest.current.onCancel();
        }
      }}
      onBlur={commit}
    />
  );
}
