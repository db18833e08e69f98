// cmdk's lists measure themselves and scroll the chosen item into view; jsdom has neither.
import { vi } from 'vitest';

export function allowCmdkMeasuring(): void {
  vi.stubGlobal('ResizeObserver', class { observe() {} unobserve() {} disconnect() {} });
  Element.prototype.scrollIntoView ??= () => undefined;
}
