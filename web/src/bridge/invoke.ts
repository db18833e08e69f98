import type { Commands } from './commands';
import type { Facilities } from './facilities';
import { toBridgeError } from './errors';
import { getTransport } from './transport';

type Calls = Commands & Facilities;
export type CallName = keyof Calls;

// Send through JSON so that toJSON forms (channels) and dropped undefined fields are exactly what
// the backend will read.
function toWire(args: unknown): unknown {
  if (args === undefined) return {};
  return JSON.parse(JSON.stringify(args)) as unknown;
}

// Calls a backend command (plain name) or a shell facility (dotted name). Rejects with the error
// message text, or with the parsed object when the error is the JSON text of an object.
export async function invoke<K extends CallName>(
  cmd: K,
  args: Calls[K]['args'],
): Promise<Calls[K]['result']> {
  let message;
  try {
    message = { cmd, args: toWire(args) };
  } catch (e) {
    throw toBridgeError(e);
  }
  try {
    return (await getTransport().post(message)) as Calls[K]['result'];
  } catch (e) {
    throw toBridgeError(e);
  }
}
