// Carrying the story map's unsaved recovery copies to the new paths of a rename: written under the
// new keys before the files move, the old ones removed only once the rename went through.
import { handleDocumentKey, pathHandle } from '../document-handle';
import { deleteMapRecovery, mapRecoveryKey, readMapRecovery, writeMapRecovery, type MapRecoveryCopy } from '../story-map/store/recoveryStore';

export interface RecoveryCarry {
  rollback: () => Promise<void>;
  finish: () => Promise<void>;
}

interface Carried {
  copy: MapRecoveryCopy;
  sources: Set<string>;
  created: boolean;
}

const keyOf = (path: string) => mapRecoveryKey(handleDocumentKey(pathHandle(path)));
const same = (a: MapRecoveryCopy, b: MapRecoveryCopy) => a.base === b.base && a.content === b.content;

export async function carryStoryMapRecovery(moves: Readonly<Record<string, string>>): Promise<RecoveryCarry> {
  const carried = new Map<string, Carried>();
  const rollback = async () => {
    for (const [key, record] of carried) if (record.created) await deleteMapRecovery(key);
  };
  try {
    for (const [source, target] of Object.entries(moves)) {
      if (source === target) continue;
      const sourceKey = keyOf(source);
      const targetKey = keyOf(target);
      const copy = await readMapRecovery(sourceKey);
      if (!copy) continue;
      const already = carried.get(targetKey);
      const existing = already?.copy ?? (await readMapRecovery(targetKey));
      if (existing && !same(existing, copy))
        throw new Error(`A different recovered Story Map exists for ${target}. Open and recover it or choose another name.`);
      if (already) {
        already.sources.add(sourceKey);
        continue;
      }
      let created = false;
      if (!existing) {
        if (!(await writeMapRecovery(targetKey, copy))) throw new Error('Could not preserve the recovered Story Map. The project has not been renamed.');
        created = true;
      }
      carried.set(targetKey, { copy, sources: new Set([sourceKey]), created });
    }
  } catch (error) {
    await rollback();
    throw error;
  }
  return {
    rollback,
    finish: async () => {
      for (const [targetKey, record] of carried)
        for (const sourceKey of record.sources) if (sourceKey !== targetKey) await deleteMapRecovery(sourceKey);
    },
  };
}
