// The composition settings of one document and board as React state, written through at once.
import { useEffect, useState } from 'react';
import {
  BUILT_IN_PROFILES,
  CONTROLS_VISIBLE_KEY,
  NUMBER_KEYS,
  PROFILE_RANGES,
  readAppearance,
  readNumber,
  readScoped,
  resetActivePreset,
  writeAppearance,
  writeScoped,
  type Appearance,
  type CompositionScope,
  type NumberKey,
  type Preset,
  type ProfileField,
} from './preferences';
import { readStored, writeStored } from '../read-window/storage';
import { readZenDisplay, writeZenDisplay, type ZenDisplay } from './zenDisplay';

export type BackdropType = 'theme' | 'color' | 'image';
export type BackdropFit = 'cover' | 'contain' | 'stretch' | 'tile';

export interface CompositionSettings {
  numbers: Record<NumberKey, number>;
  appearance: Appearance;
  backdropType: BackdropType;
  backdropColor: string;
  backdropImage: string | null;
  backdropFit: BackdropFit;
  typewriter: boolean;
  fontFamily: string;
  keepVisible: boolean;
  /** The board's Zen display: column toolbar (hidden by default), read mode, collapsing, tools. */
  zen: ZenDisplay;
}

function read(scope: CompositionScope): CompositionSettings {
  const numbers = Object.fromEntries((Object.keys(NUMBER_KEYS) as NumberKey[]).map((k) => [k, readNumber(k, scope)])) as Record<NumberKey, number>;
  const type = readScoped('kanban_composition_backdrop_type', scope);
  const fit = readScoped('kanban_composition_backdrop_fit', scope);
  const family = readScoped('kanban_composition_font_family', scope);
  return {
    numbers,
    appearance: readAppearance(scope),
    backdropType: type === 'color' || type === 'image' ? type : 'theme',
    backdropColor: readScoped('kanban_composition_backdrop_color', scope) || '#1e293b',
    backdropImage: readScoped('kanban_composition_backdrop_image', scope) || null,
    backdropFit: fit === 'contain' || fit === 'stretch' || fit === 'tile' ? fit : 'cover',
    typewriter: readScoped('kanban_composition_typewriter', scope) === 'true',
    // Bold and italic faces of a custom font belong to its family.
    fontFamily: family ? family.replace(/_(bold|italic|bolditalic)$/, '') : 'default',
    keepVisible: readStored(CONTROLS_VISIBLE_KEY) === 'true',
    zen: readZenDisplay(scope),
  };
}

export function useCompositionSettings(scope: CompositionScope) {
  const key = `${scope.documentPath}\u0000${scope.boardName}`;
  const [settings, setSettings] = useState(() => read(scope));
  // Another board or document brings its own settings.
  // eslint-disable-next-line react-hooks/exhaustive-deps
  useEffect(() => setSettings(read(scope)), [key]);

  const put = (storageKey: string, value: string | null, change: Partial<CompositionSettings>) => {
    writeScoped(storageKey, scope, value);
    setSettings((s) => ({ ...s, ...change }));
  };
  const setAppearance = (appearance: Appearance) => {
    writeAppearance(scope, appearance);
    setSettings((s) => ({ ...s, appearance }));
  };
  return {
    settings,
    setNumber(k: NumberKey, value: number | null) {
      const range = NUMBER_KEYS[k];
      const next = value === null ? range.default : Math.round(Math.min(range.max, Math.max(range.min, value)) * 100) / 100;
      put(k, value === null ? null : String(next), { numbers: { ...settings.numbers, [k]: next } });
    },
    choosePreset(active: Preset) {
      setAppearance({ ...settings.appearance, active });
    },
    resetPreset() {
      setAppearance(resetActivePreset(settings.appearance));
    },
    setBackdropType(backdropType: BackdropType) {
      put('kanban_composition_backdrop_type', backdropType, { backdropType });
    },
    setBackdropColor(backdropColor: string) {
      writeScoped('kanban_composition_backdrop_type', scope, 'color');
      put('kanban_composition_backdrop_color', backdropColor, { backdropColor, backdropType: 'color' });
    },
    setBackdropImage(backdropImage: string | null) {
      if (backdropImage) writeScoped('kanban_composition_backdrop_type', scope, 'image');
      put('kanban_composition_backdrop_image', backdropImage, { backdropImage, backdropType: backdropImage ? 'image' : 'theme' });
    },
    setBackdropFit(backdropFit: BackdropFit) {
      put('kanban_composition_backdrop_fit', backdropFit, { backdropFit });
    },
    setTypewriter(typewriter: boolean) {
      put('kanban_composition_typewriter', typewriter ? 'true' : null, { typewriter });
    },
    setFontFamily(fontFamily: string) {
      put('kanban_composition_font_family', fontFamily === 'default' ? null : fontFamily, { fontFamily });
    },
    setKeepVisible(keepVisible: boolean) {
      writeStored(CONTROLS_VISIBLE_KEY, keepVisible ? 'true' : 'false');
      setSettings((s) => ({ ...s, keepVisible }));
    },
    setZenDisplay(change: Partial<ZenDisplay>) {
      const zen = { ...readZenDisplay(scope), ...change };
      writeZenDisplay(scope, zen);
      setSettings((s) => ({ ...s, zen }));
    },
    /** One paper option of the active preset. */
    setProfileField(field: ProfileField, value: number) {
      const range = PROFILE_RANGES[field];
      const next = Math.round(Math.min(range.max, Math.max(range.min, value)) * 100) / 100;
      const { active, profiles } = settings.appearance;
      setAppearance({ active, profiles: { ...profiles, [active]: { ...profiles[active], [field]: next } } });
    },
    builtIn: BUILT_IN_PROFILES,
  };
}
