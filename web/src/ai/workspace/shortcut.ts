// The panel's toggle key: primary modifier with Option/Alt and 7, and where it may act.
export const AI_WORKSPACE_SELECTOR = '.ai-workspace-docked';

export const isMacPlatform = () => typeof navigator !== 'undefined' && /Mac|iPhone|iPad/.test(navigator.platform || navigator.userAgent);

export function isToggleKey(event: Pick<KeyboardEvent, 'key' | 'code' | 'metaKey' | 'ctrlKey' | 'altKey' | 'shiftKey'>, mac = isMacPlatform()): boolean {
  const primary = mac ? event.metaKey && !event.ctrlKey : event.ctrlKey && !event.metaKey;
  // Option changes the character on macOS, so the physical key counts too.
  const seven = event.key === '7' || event.code === 'Digit7' || event.code === 'Numpad7';
  return primary && event.altKey && !event.shiftKey && seven;
}

const OPEN_POPUPS = '[role="dialog"], [role="alertdialog"], [role="menu"]';

function isTextEntry(target: Element): boolean {
  if (target instanceof HTMLTextAreaElement || target instanceof HTMLSelectElement) return true;
  if (target instanceof HTMLInputElement) return !['button', 'checkbox', 'radio', 'submit', 'reset', 'range', 'color'].includes(target.type);
  return target instanceof HTMLElement && target.isContentEditable;
}

/** Whether a toggle key press should toggle the panel. */
export function shouldToggle(event: KeyboardEvent, hasDocument: boolean, root: Document = document): boolean {
  if (!hasDocument || event.defaultPrevented || event.isComposing || event.repeat) return false;
  if (!isToggleKey(event)) return false;
  const popups = [...root.querySelectorAll(OPEN_POPUPS)].filter((p) => !p.closest(AI_WORKSPACE_SELECTOR));
  const topmost = popups.at(-1);
  if (topmost) return false;
  const target = event.target instanceof Element ? event.target : null;
  if (target && isTextEntry(target) && !target.closest(AI_WORKSPACE_SELECTOR)) return false;
  return true;
}
