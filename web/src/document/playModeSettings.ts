// The play-mode record (`play_mode`); its namespace also names the card comment tokens.
import { cleanBool, pick, type RawRecord } from './values';

export type PlayEngine = 'ink' | 'renpy';

export interface PlayModeSettings {
  enabled: boolean;
  namespace: string;
  enableFilenameInference: boolean;
  defaultContinueText: string;
  naturalDialogue: boolean;
  engine: PlayEngine | null;
}

export const DEFAULT_PLAY_NAMESPACE = 'vn';

export const DEFAULT_PLAY_MODE: Readonly<PlayModeSettings> = Object.freeze({
  enabled: true,
  namespace: DEFAULT_PLAY_NAMESPACE,
  enableFilenameInference: true,
  defaultContinueText: 'Continue',
  naturalDialogue: true,
  engine: null,
});

const namespacePattern = /^[A-Za-z][A-Za-z0-9_-]*$/;

export function isValidPlayNamespace(value: unknown): value is string {
  return typeof value === 'string' && namespacePattern.test(value);
}

function cleanEngine(value: unknown, fallback: PlayEngine | null): PlayEngine | null {
  if (value === null) return null;
  if (typeof value !== 'string') return fallback;
  const word = value.trim().toLowerCase();
  if (word === 'ink') return 'ink';
  if (word === 'renpy' || word === "ren'py" || word === 'tessmarch') return 'renpy';
  return fallback;
}

export function normalizePlayMode(
  raw: unknown,
  fallback: PlayModeSettings = DEFAULT_PLAY_MODE,
): PlayModeSettings {
  const namespace = pick(raw, 'namespace');
  const trimmedNamespace = typeof namespace === 'string' ? namespace.trim() : null;
  const continueText = pick(raw, 'default_continue_text', 'defaultContinueText');
  const engine = pick(raw, 'engine');
  return {
    enabled: cleanBool(pick(raw, 'enabled'), fallback.enabled),
    namespace: isValidPlayNamespace(trimmedNamespace) ? trimmedNamespace : fallback.namespace,
    enableFilenameInference: cleanBool(
      pick(raw, 'enable_filename_inference', 'enableFilenameInference'),
      fallback.enableFilenameInference,
    ),
    defaultContinueText:
      typeof continueText === 'string' && continueText.trim() !== ''
        ? continueText.trim()
        : fallback.defaultContinueText,
    naturalDialogue: cleanBool(pick(raw, 'natural_dialogue', 'naturalDialogue'), fallback.naturalDialogue),
    engine: engine === undefined ? fallback.engine : cleanEngine(engine, fallback.engine),
  };
}

/** The namespace that comment tokens are written with. */
export function commentNamespace(playMode: PlayModeSettings | undefined): string {
  return isValidPlayNamespace(playMode?.namespace) ? playMode.namespace : DEFAULT_PLAY_NAMESPACE;
}

/** Only the keys that differ from the defaults; null when none does. */
export function playModeToYaml(play: PlayModeSettings): RawRecord | null {
  const out: RawRecord = {};
  const d = DEFAULT_PLAY_MODE;
  if (play.enabled !== d.enabled) out.enabled = play.enabled;
  if (play.namespace !== d.namespace) out.namespace = play.namespace;
  if (play.enableFilenameInference !== d.enableFilenameInference) {
    out.enable_filename_inference = play.enableFilenameInference;
  }
  if (play.defaultContinueText !== d.defaultContinueText) {
    out.default_continue_text = play.defaultContinueText;
  }
  if (play.naturalDialogue !== d.naturalDialogue) out.natural_dialogue = play.naturalDialogue;
  if (play.engine !== d.engine) out.engine = play.engine;
  return Object.keys(out).length > 0 ? out : null;
}
