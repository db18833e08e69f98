// The characters a form can choose: those declared and those that only have expression images.
import type { PlayDocument } from '../../story';

export function characterIds(doc: PlayDocument | null): string[] {
  return [...new Set([...Object.keys(doc?.characters ?? {}), ...Object.keys(doc?.assets.sprites ?? {})])].sort();
}

/** A blank choice, then every character by its display name. */
export function CharacterOptions({ doc }: { doc: PlayDocument | null }) {
  return (
    <>
      <option value="">—</option>
      {characterIds(doc).map((id) => (
        <option key={id} value={id}>
          {doc?.characters[id]?.displayName ?? id}
        </option>
      ))}
    </>
  );
}
