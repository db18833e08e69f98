// The welcome-screen colour sets that a document may carry (`welcome_screen`).
import { cleanHexColour, isHexColour, pick, type RawRecord } from './values';

export interface WelcomeColours {
  background: string;
  panel: string;
  iconTile: string;
  primaryButton: string;
  secondaryButton: string;
  readOnlyPanel: string;
}

export interface WelcomeScreenSettings {
  light: WelcomeColours;
  dark: WelcomeColours;
}

const fields: readonly [keyof WelcomeColours, string][] = [
  ['background', 'background'],
  ['panel', 'panel'],
  ['iconTile', 'icon_tile'],
  ['primaryButton', 'primary_button'],
  ['secondaryButton', 'secondary_button'],
  ['readOnlyPanel', 'read_only_panel'],
];

export const DEFAULT_WELCOME_SCREEN: Readonly<WelcomeScreenSettings> = Object.freeze({
  light: Object.freeze({
    background: '#edf8ef',
    panel: '#ffffff',
    iconTile: '#e4f7e8',
    primaryButton: '#239a2b',
    secondaryButton: '#f3fbf4',
    readOnlyPanel: '#eef9f0',
  }),
  dark: Object.freeze({
    background: '#09110d',
    panel: '#263243',
    iconTile: '#0f2a1c',
    primaryButton: '#63d08c',
    secondaryButton: '#143022',
    readOnlyPanel: '#173224',
  }),
});

function cleanSet(raw: unknown, fallback: WelcomeColours): WelcomeColours {
  const out = { ...fallback };
  for (const [field, key] of fields) out[field] = cleanHexColour(pick(raw, key, field), fallback[field]);
  return out;
}

function setIsComplete(raw: unknown): boolean {
  return fields.every(([field, key]) => isHexColour(pick(raw, key, field)));
}

export function normalizeWelcomeScreen(
  raw: unknown,
  fallback: WelcomeScreenSettings = DEFAULT_WELCOME_SCREEN,
): WelcomeScreenSettings {
  return {
    light: cleanSet(pick(raw, 'light'), fallback.light),
    dark: cleanSet(pick(raw, 'dark'), fallback.dark),
  };
}

/** Whether both sets hold all six colours, valid. */
export function hasCompleteWelcomeScreen(raw: unknown): boolean {
  return setIsComplete(pick(raw, 'light')) && setIsComplete(pick(raw, 'dark'));
}

function setToYaml(set: WelcomeColours): RawRecord {
  const out: RawRecord = {};
  for (const [field, key] of fields) out[key] = set[field];
  return out;
}

export function welcomeScreenToYaml(value: WelcomeScreenSettings): RawRecord {
  return { light: setToYaml(value.light), dark: setToYaml(value.dark) };
}
