// Whether a key press happens while the writer is typing: in a text field, a text area, a select, an
// editable element or an inline card editor.

// Inputs that take typed text; buttons, boxes and sliders do not.
const NON_TEXT_INPUTS = new Set(['button', 'checkbox', 'color', 'file', 'hidden', 'image', 'radio', 'range', 'reset', 'submit']);

/** Marks the input element of an inline card editor. */
export const FILE_DRAFT_EDITOR_ATTRIBUTE = 'data-file-draft-editor';

export function isTextEntryElement(target: EventTarget | null | undefined): boolean {
  if (!target || typeof (target as Element).closest !== 'function') return false;
  const element = target as Element;
  const tag = element.tagName;
  if (tag === 'TEXTAREA' || tag === 'SELECT') return true;
  if (tag === 'INPUT') return !NON_TEXT_INPUTS.has(((element as HTMLInputElement).type || 'text').toLowerCase());
  return (
    element.closest(
      `[contenteditable]:not([contenteditable="false"]), [role="textbox"], [${FILE_DRAFT_EDITOR_ATTRIBUTE}]`,
    ) !== null
  );
}

/** The event's own target, or the focused element when the event came from the window itself. */
export function isTypingEvent(event: { target?: EventTarget | null }): boolean {
  const target = event.target;
  if (target && typeof (target as Element).closest === 'function') return isTextEntryElement(target);
  return typeof document !== 'undefined' && isTextEntryElement(document.activeElement);
}
