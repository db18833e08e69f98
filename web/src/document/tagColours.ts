// Tag colour rules (`tag_colours`), keyed by normalised lower-case tag path.
import { normalizeTag } from './tags';
import {
  clamp,
  cleanBool,
  emptyRecord,
  isHexColour,
  isRecord,
  pick,
  toNumber,
  type RawRecord,
} from './values';

export interface TagColourRule {
  color: string;
  enabled: boolean;
}

export interface TagColours {
  enabled: boolean;
  dimUncolored: boolean;
  dimStrength: number;
  rules: Record<string, TagColourRule>;
}

export const DEFAULT_TAG_COLOURS: Readonly<TagColours> = Object.freeze({
  enabled: true,
  dimUncolored: false,
  dimStrength: 0.5,
  rules: Object.freeze(emptyRecord<TagColourRule>()),
}) as TagColours;

function cleanRules(raw: unknown): Record<string, TagColourRule> {
  const rules = emptyRecord<TagColourRule>();
  if (!isRecord(raw)) return rules;
  for (const [path, value] of Object.entries(raw)) {
    const key = normalizeTag(path).toLowerCase();
    const colour = pick(value, 'color');
    if (key === '' || !isHexColour(colour)) continue;
    rules[key] = { color: colour.trim(), enabled: cleanBool(pick(value, 'enabled'), true) };
  }
  return rules;
}

export function normalizeTagColours(
  raw: unknown,
  fallback: TagColours = DEFAULT_TAG_COLOURS,
): TagColours {
  const strength = toNumber(pick(raw, 'dim_strength', 'dimStrength'));
  const rules = pick(raw, 'rules');
  return {
    enabled: cleanBool(pick(raw, 'enabled'), fallback.enabled),
    dimUncolored: cleanBool(pick(raw, 'dim_uncolored', 'dimUncolored'), fallback.dimUncolored),
    dimStrength: strength === null ? fallback.dimStrength : clamp(strength, 0, 1),
    rules: rules === undefined ? cleanRules(fallback.rules) : cleanRules(rules),
  };
}

/** The whole record with rules sorted by key, or null when it equals the defaults. */
export function tagColoursToYaml(value: TagColours): RawRecord | null {
  const keys = Object.keys(value.rules).sort();
  const d = DEFAULT_TAG_COLOURS;
  if (
    value.enabled === d.enabled &&
    value.dimUncolored === d.dimUncolored &&
    value.dimStrength === d.dimStrength &&
    keys.length === 0
  ) {
    return null;
  }
  const rules = new Map<string, RawRecord>();
  for (const key of keys) {
    const rule = value.rules[key]!;
    rules.set(key, { color: rule.color, enabled: rule.enabled });
  }
  return {
    enabled: value.enabled,
    dim_uncolored: value.dimUncolored,
    dim_strength: value.dimStrength,
    rules,
  };
}
