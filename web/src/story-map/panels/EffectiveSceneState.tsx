// The inspector's view of what is in force when the story path visits a card: background,
// characters, audio and variables, each with the card and step that set it.
import { useMemo, useState } from 'react';
import { useTranslation } from 'react-i18next';
import { useStore } from 'zustand';
import type { Board } from '../../document';
import { valueText } from '../../story/runtime';
import type { StoryValue } from '../../story/expressions';
import { cardTitle } from '../canvas/mapNodes';
import { createStoryPath, useStoryPathStore } from '../reader/storyPathStore';
import { effectiveState, visitsOf, type StateEntry } from './effectiveState';

export interface EffectiveSceneStateProps {
  cardId: string;
  boards: readonly Board[];
}

const NO_PATH = createStoryPath();
const KNOWN_POSITIONS = new Set(['left', 'center', 'right']);
const KNOWN_CHANNELS = new Set(['music', 'sound', 'voice']);

const shownValue = (value: StoryValue) => (typeof value === 'string' ? JSON.stringify(value) : valueText(value));

interface Row {
  key: string;
  name: string;
  value: string;
  entry: StateEntry<unknown>;
}

export function EffectiveSceneState({ cardId, boards }: EffectiveSceneStateProps) {
  const { t } = useTranslation();
  const shown = useStore(useStoryPathStore() ?? NO_PATH, (s) => s.shown);
  const [chosen, setChosen] = useState<number | null>(null);
  const titles = useMemo(() => {
    const out = new Map<string, string>();
    for (const b of boards) for (const c of b.columns) for (const item of c.items) out.set(item.id, cardTitle(item) || t('storyPanels.common.untitled'));
    return out;
  }, [boards, t]);
  const visits = useMemo(() => visitsOf(shown, cardId), [shown, cardId]);
  const step = chosen !== null && visits.includes(chosen) ? chosen : visits[0];
  const state = useMemo(() => (shown && step !== undefined ? effectiveState(shown, step) : null), [shown, step]);

  if (!shown) return <p className="story-panel-note">{t('storyPanels.effectiveState.noPath')}</p>;
  if (!state || step === undefined) return <p className="story-panel-note">{t('storyPanels.effectiveState.notOnPath')}</p>;

  const characters = shown.doc.characters;
  const groups: { id: string; title: string; rows: Row[] }[] = [
    {
      id: 'background',
      title: t('storyPanels.effectiveState.background'),
      rows: state.background ? [{ key: 'background', name: state.background.name, value: '', entry: state.background }] : [],
    },
    {
      id: 'characters',
      title: t('storyPanels.effectiveState.characters'),
      rows: state.characters.map((e) => ({
        key: e.name,
        name: characters[e.name]?.displayName ?? e.name,
        value: [e.value.expression, KNOWN_POSITIONS.has(e.value.position) ? t(`storyPanels.scene.positions.${e.value.position}`) : e.value.position].filter(Boolean).join(' · '),
        entry: e,
      })),
    },
    {
      id: 'audio',
      title: t('storyPanels.effectiveState.audio'),
      rows: state.audio.map((e) => ({ key: e.name, name: KNOWN_CHANNELS.has(e.name) ? t(`storyPanels.library.audio.${e.name}`) : e.name, value: e.value, entry: e })),
    },
    {
      id: 'variables',
      title: t('storyPanels.effectiveState.variables'),
      rows: state.variables.map((e) => ({ key: e.name, name: e.name, value: shownValue(e.value), entry: e })),
    },
  ];

  return (
    <div className="story-effective-state" data-effective-state-step={step + 1}>
      {visits.length > 1 ? (
        <label>
          <span>{t('storyPanels.effectiveState.visit')}</span>
          <select value={step} onChange={(e) => setChosen(Number(e.target.value))}>
            {visits.map((v) => (
              <option key={v} value={v}>
                {t('storyPanels.effectiveState.step', { step: v + 1 })}
              </option>
            ))}
          </select>
        </label>
      ) : (
        <p className="story-panel-muted">{t('storyPanels.effectiveState.atStep', { step: step + 1 })}</p>
      )}
      {groups.map((group) => (
        <table key={group.id} className="story-effective-state-table" data-state-group={group.id}>
          <thead>
            <tr>
              <th scope="col" colSpan={2}>
                {group.title}
              </th>
              <th scope="col">{t('storyPanels.effectiveState.from')}</th>
              <th scope="col">{t('storyPanels.effectiveState.visit')}</th>
            </tr>
          </thead>
          <tbody>
            {group.rows.length === 0 ? (
              <tr>
                <td colSpan={4} className="story-panel-muted">
                  {t('storyPanels.inspector.none')}
                </td>
              </tr>
            ) : (
              group.rows.map((row) => (
                <tr key={row.key}>
                  <th scope="row">{row.name}</th>
                  <td>{row.value}</td>
                  <td>{row.entry.from ? (titles.get(row.entry.from.cardId) ?? row.entry.from.cardId) : t('storyPanels.effectiveState.declared')}</td>
                  <td>{row.entry.from ? row.entry.from.step + 1 : '—'}</td>
                </tr>
              ))
            )}
          </tbody>
        </table>
      ))}
    </div>
  );
}
