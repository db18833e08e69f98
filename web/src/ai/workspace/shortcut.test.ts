import { afterEach, describe, expect, it } from 'vitest';
import { shouldToggle } from './shortcut';

afterEach(() => document.body.replaceChildren());

function press(target: Element, init: KeyboardEventInit = {}): KeyboardEvent {
  const event = new KeyboardEvent('keydown', { key: '7', code: 'Digit7', ctrlKey: true, altKey: true, bubbles: true, cancelable: true, ...init });
  Object.defineProperty(event, 'target', { value: target });
  return event;
}

function setUp() {
  document.body.innerHTML = `
    <div class="kanban-card"><textarea id="card-editor"></textarea></div>
    <aside class="ai-workspace-docked"><textarea id="instruction"></textarea></aside>
    <button id="plain">Board</button>`;
  return (id: string) => document.getElementById(id)!;
}

describe('the panel toggle key', () => {
  it.each([
    { where: 'a card text area', id: 'card-editor', init: {}, toggles: false },
    { where: 'the panel instruction field', id: 'instruction', init: {}, toggles: true },
    { where: 'the board', id: 'plain', init: {}, toggles: true },
    { where: 'the board with Shift', id: 'plain', init: { shiftKey: true }, toggles: false },
    { where: 'the board on key repeat', id: 'plain', init: { repeat: true }, toggles: false },
    { where: 'the board while composing', id: 'plain', init: { isComposing: true }, toggles: false },
    { where: 'the board without Alt', id: 'plain', init: { altKey: false }, toggles: false },
  ])('in $where toggles: $toggles', ({ id, init, toggles }) => {
    const element = setUp();
    expect(shouldToggle(press(element(id), init), true)).toBe(toggles);
  });

  it('does nothing without a document or under an open dialog', () => {
    const element = setUp();
    expect(shouldToggle(press(element('plain')), false)).toBe(false);
    const dialog = document.createElement('div');
    dialog.setAttribute('role', 'dialog');
    document.body.append(dialog);
    expect(shouldToggle(press(element('instruction')), true)).toBe(false);
  });

  it('does nothing for a press another handler already took', () => {
    const element = setUp();
    const event = press(element('plain'));
    event.preventDefault();
    expect(shouldToggle(event, true)).toBe(false);
  });
});
