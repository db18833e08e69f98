// The welcome screen's colours: the theme's set, with text colours chosen by the lightness of what
// they are drawn on.
import { hexToOklch } from '../document/oklch';
import type { WelcomeColours } from '../document';

export const LIGHT_TEXT = '#f8fafc';
export const DARK_TEXT = '#0f172a';
/** Below this OKLCH lightness a colour carries light text. */
export const LIGHT_TEXT_BELOW = 0.62;
export const READ_ONLY_BACKGROUND = 'rgba(245, 158, 11, 0.08)';
const AMBER = '#f59e0b';

/** Light text on a colour darker than the threshold, else the dark tone. A colour that cannot be read gets the dark tone. */
export function textColourOn(colour: string, dark: string = DARK_TEXT): string {
  const oklch = hexToOklch(colour);
  if (!oklch) return dark;
  return oklch.l < LIGHT_TEXT_BELOW ? LIGHT_TEXT : dark;
}

const mix = (a: string, percent: number, b: string) => `color-mix(in srgb, ${a} ${percent}%, ${b})`;

/** CSS variables of the welcome screen for one theme's colours. */
export function welcomePalette(colours: WelcomeColours, readOnly: boolean): Record<string, string> {
  const panelText = textColourOn(colours.panel);
  const secondaryText = textColourOn(colours.secondaryButton);
  return {
    '--welcome-background': readOnly ? READ_ONLY_BACKGROUND : colours.background,
    '--welcome-background-text': textColourOn(colours.background),
    '--welcome-panel': readOnly ? mix(AMBER, 14, colours.panel) : colours.panel,
    '--welcome-panel-text': panelText,
    '--welcome-panel-muted': mix(panelText, 46, colours.panel),
    '--welcome-icon-tile': colours.iconTile,
    '--welcome-icon-text': textColourOn(colours.iconTile),
    '--welcome-primary': colours.primaryButton,
    '--welcome-primary-text': textColourOn(colours.primaryButton),
    '--welcome-secondary': mix(colours.secondaryButton, 76, colours.panel),
    '--welcome-secondary-accent': mix(colours.primaryButton, 54, colours.secondaryButton),
    '--welcome-secondary-text': mix(secondaryText, 68, colours.secondaryButton),
    '--welcome-read-only-panel': colours.readOnlyPanel,
    '--welcome-read-only-text': textColourOn(colours.readOnlyPanel),
  };
}
