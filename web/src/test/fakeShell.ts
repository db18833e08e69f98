// Default answers for the shell's window and event facilities, on top of the fake bridge.
import type { FakeBridge } from './fakeBridge';

export interface FakeShellOptions {
  existing?: string[];
  outerPosition?: { x: number; y: number } | null;
  scaleFactor?: number;
  monitors?: Array<{ name: string | null; x: number; y: number; width: number; height: number; scaleFactor: number }>;
  currentMonitor?: string | null;
}

export function answerShell(fake: FakeBridge, options: FakeShellOptions = {}) {
  const existing = new Set(options.existing ?? []);
  const ok = () => null;
  for (const name of [
    'event.emit', 'event.emit_to', 'window.show', 'window.unminimize', 'window.set_focus',
    'window.set_always_on_top', 'window.set_position', 'window.set_size', 'window.set_title',
    'window.close', 'sync_window_menu_entry',
  ])
    fake.answer(name, ok);
  fake.answer('window.create', (args: { label: string }) => {
    existing.add(args.label);
    return null;
  });
  fake.answer('window.destroy', (args: { label: string }) => {
    existing.delete(args.label);
    return null;
  });
  fake.answer('window.exists', (args: { label: string }) => existing.has(args.label));
  fake.answer('window.labels', () => [...existing]);
  fake.answer('window.outer_position', () => {
    if (options.outerPosition === null) throw 'no position';
    return options.outerPosition ?? { x: 100, y: 50 };
  });
  fake.answer('window.scale_factor', () => options.scaleFactor ?? 1);
  fake.answer('window.available_monitors', () => options.monitors ?? []);
  fake.answer('window.current_monitor', () => {
    const name = options.currentMonitor;
    return (options.monitors ?? []).find((m) => m.name === name) ?? null;
  });
  return {
    existing,
    destroy(label: string) {
      existing.delete(label);
      fake.emitEvent('window:destroyed', { label });
    },
  };
}

export function setCurrentWindowLabel(label: string) {
  window.__tessmarchWindowLabel = label;
}
