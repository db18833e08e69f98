// Asking the window to show its help, from anywhere in the page.

export const OPEN_HELP_EVENT = 'open-help';

export function openHelp(): void {
  window.dispatchEvent(new Event(OPEN_HELP_EVENT));
}
