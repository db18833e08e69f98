// Runtime ids of boards, columns and cards: fresh on every read, never stored in the file.
import { v4 as uuidv4 } from 'uuid';

export function newRuntimeId(): string {
  return uuidv4();
}
