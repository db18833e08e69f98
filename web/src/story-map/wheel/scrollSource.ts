// Asking the desktop which device produced a wheel event of this page.
import { invoke } from '../../bridge';
import type { Precision } from './decision';

/** The event's wall-clock time, as the desktop stamps its own copy of the event. */
export function wheelEventTime(event: Pick<Event, 'timeStamp'>): number {
  return performance.timeOrigin + event.timeStamp;
}

export async function askScrollSource(timestampMs: number): Promise<Precision> {
  try {
    const answer = await invoke('map_scroll_source', { timestampMs });
    return typeof answer === 'boolean' ? answer : null;
  } catch {
    return null;
  }
}
