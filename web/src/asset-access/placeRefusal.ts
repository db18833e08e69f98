// A media reference refused for where it points, not for the state of its file: no retry can
// change that, so the placeholder names the reason instead of offering one.

export type AssetPlaceRefusal = 'outside' | 'absolute';

// The backend's texts for the same refusals (prepare_asset), mapped to their reasons.
const BACKEND_TEXTS: ReadonlyArray<[string, AssetPlaceRefusal]> = [
  ['Asset path escapes the assets directory', 'outside'],
  ['Asset path must stay within the assets directory', 'outside'],
  ['Absolute asset paths are not allowed', 'absolute'],
];

/** Why a reference as written can never name a file of the asset folder, or null. */
export function placeRefusalOfReference(reference: string): AssetPlaceRefusal | null {
  let ref = reference.replace(/\\/g, '/');
  if (ref.startsWith('./')) ref = ref.slice(2);
  if (ref.startsWith('/')) return 'absolute';
  return ref.split('/').some((segment) => segment === '.' || segment === '..') ? 'outside' : null;
}

/** The reason behind a backend refusal, or null when the failure is of another kind. */
export function placeRefusalOfMessage(message: string): AssetPlaceRefusal | null {
  return BACKEND_TEXTS.find(([text]) => message === text)?.[1] ?? null;
}
